/*
 * Checks how a language tag widens step by step to its bare language, and how the current tag is
 * read from the environment.
 */
#include "LarkspurKit/Language.h"
#include "testing/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Language = larkspur::Language;

namespace {

TEST(LanguageTest, ARegionFallsBackToItsLanguage) {
    using Chain = std::vector<std::string>;
    EXPECT_EQ(Language::fallbacks("de"), Chain({"de"}));
    EXPECT_EQ(Language::fallbacks("de-DE"), Chain({"de-DE", "de"}));
    EXPECT_EQ(Language::fallbacks("zh-Hant-TW"), Chain({"zh-Hant-TW", "zh-Hant", "zh"}));
}

TEST(LanguageTest, ATagThatCouldLeaveAFolderNamesNoLanguage) {
    // One bad part empties the whole chain: "de-" does not even leave "de".
    for (const char* tag : {"", "../etc", "de/DE", "de-", "-de", "de--DE", "de DE", "d\xC3\xA9"})
        EXPECT_TRUE(Language::fallbacks(tag).empty()) << tag;
}

TEST(LanguageTest, CurrentReadsTheEnvironmentAtEachCall) {
    orrery::test::TempHome env;
    // Cleared first, so that the settings of the machine running the test cannot decide the
    // result.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.set(name, std::nullopt);
    EXPECT_EQ(Language::current(), "en");
    env.set("LANG", "pt_BR.UTF-8");
    EXPECT_EQ(Language::current(), "pt-BR");
    // LANG still says pt_BR here, so this shows LC_MESSAGES taking precedence.
    env.set("LC_MESSAGES", "fr_CA");
    EXPECT_EQ(Language::current(), "fr-CA");
}

}  // namespace
