/*
 * Checks that a tab and its raw text convert both ways, that matching is exact, so a capital
 * letter or a trailing space gives no tab, and that the settings key keeps its spelling.
 */
#include "LarkspurKit/SettingsTab.h"

#include <gtest/gtest.h>

namespace larkspur {
namespace {

TEST(SettingsTab, RawValuesReadBackExactly) {
    const struct {
        std::string_view raw;
        std::optional<SettingsTab> tab;
    } cases[] = {
        {"general", SettingsTab::general}, {"about", SettingsTab::about}, {"About", std::nullopt},
        {"", std::nullopt},                {"about ", std::nullopt},      {"backup", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(settingsTab(c.raw), c.tab) << '"' << c.raw << '"';
    for (SettingsTab tab : {SettingsTab::general, SettingsTab::about}) EXPECT_EQ(settingsTab(rawValue(tab)), tab);
    EXPECT_EQ(settingsTabKey, "settings.tab");
}

}  // namespace
}  // namespace larkspur
