/*
 * Checks the colour tables and the small types built on them: finding an accent row by name,
 * splitting hex numbers into channels, and picking a shade for the dark or light appearance. A row
 * holds separate dark and light stops, and an Accent made from it offers shades that resolve to a
 * Colour. The last test covers a callable wrapper whose equality ignores the action it holds.
 */
#include "LarkspurKit/Accent.h"
#include "LarkspurKit/AccentPair.h"
#include "LarkspurKit/Palette.h"
#include "LarkspurKit/SettingsOpener.h"

#include <gtest/gtest.h>

#include <optional>

#include <set>
#include <string>

using larkspur::Accent;
using larkspur::AccentPair;
using larkspur::Appearance;
using larkspur::Colour;
using larkspur::Palette;

TEST(AccentPairTest, NamedFindsARowByItsExactName) {
    // Case and trailing spaces count in a name, and a name that is not found gives the neutral
    // pair instead of an error.
    const struct {
        std::string name;
        const AccentPair& expected;
    } cases[] = {
        {"orrery", AccentPair::orrery},
        {"mint", AccentPair::mint},
        {"glacier", AccentPair::glacier},
        {"Orrery", AccentPair::neutral},
        {"orrery ", AccentPair::neutral},
        {"", AccentPair::neutral},
        {AccentPair::neutral.name, AccentPair::neutral},
    };
    for (const auto& c : cases) EXPECT_EQ(AccentPair::named(c.name), c.expected) << '"' << c.name << '"';
    // Comparing addresses shows that the lookup returns the table's own row, not an equal copy.
    EXPECT_EQ(&AccentPair::named("orrery"), &AccentPair::all()[12]);
}

TEST(AccentPairTest, TheTableHoldsThirteenDistinctRowsAndNotTheNeutralOne) {
    const auto& rows = AccentPair::all();
    std::set<std::string> names;
    for (const AccentPair& pair : rows) {
        names.insert(pair.name);
        // In the table's rows the light ink repeats the light bottom; the neutral pair, checked
        // below, does not follow this rule.
        EXPECT_EQ(pair.light.ink, pair.light.bottom) << pair.name;
    }
    // The set drops repeated names, so a duplicate would lower this count.
    EXPECT_EQ(names.size(), 13u);
    EXPECT_FALSE(names.contains(AccentPair::neutral.name));
    EXPECT_NE(AccentPair::neutral.light.ink, AccentPair::neutral.light.bottom);
    EXPECT_EQ(rows[0], AccentPair::mint);
    EXPECT_EQ(rows[7], AccentPair::amber);
    EXPECT_EQ(AccentPair::orrery.dark, (AccentPair::Stops{0xA6F2AE, 0x4CCB5E, 0x97EDA0}));
    EXPECT_EQ(AccentPair::orrery.light, (AccentPair::Stops{0x23812F, 0x1B6E26, 0x1B6E26}));
}

TEST(PaletteTest, TextFormsAreTheNames) {
    EXPECT_EQ(Palette::dark.text(), "dark");
    EXPECT_EQ(Palette::light.text(), "light");
    EXPECT_EQ(AccentPair::amber.text(), "amber");
}

TEST(PaletteTest, AHexColourSplitsIntoItsChannels) {
    EXPECT_EQ(Palette::dark.windowTop, 0x15132Au);
    // Each pair of hex digits is one channel divided by 255: 0x15 is 21, 0x13 is 19 and 0x2A is
    // 42. Alpha is not part of the number and is 1 when left out.
    EXPECT_EQ(Colour::fromHex(0x15132A), (Colour{.red = 21 / 255.0, .green = 19 / 255.0, .blue = 42 / 255.0, .alpha = 1}));
    EXPECT_EQ(Colour::fromHex(0xFFFFFF, 0.5), (Colour{.red = 1, .green = 1, .blue = 1, .alpha = 0.5}));
    EXPECT_EQ(Palette::light.primary, (Palette::Tone{.hex = 0x17161F, .alpha = 1}));
    EXPECT_EQ(Palette::dark.onAccent, (Palette::Tone{.hex = 0x000000, .alpha = 0.8}));
}

TEST(AccentTest, EachStopResolvesByAppearance) {
    const Accent accent(AccentPair::coral);
    EXPECT_EQ(accent.name, "coral");
    const struct {
        Accent::Shade shade;
        uint32_t dark;
        uint32_t light;
    } cases[] = {
        {accent.top, 0xFF8480, 0xC71E30},
        {accent.bottom, 0xFC4951, 0xB01527},
        {accent.ink, 0xFF8A86, 0xB01527},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shade.resolved(Appearance::dark), Colour::fromHex(c.dark, 1));
        EXPECT_EQ(c.shade.resolved(Appearance::light), Colour::fromHex(c.light, 1));
    }
}

TEST(SettingsOpenerTest, CallingItRunsItsAction) {
    int opened = 0;
    // The action captures the counter by reference, so the call can be seen from outside.
    const larkspur::SettingsOpener opener{.action = [&] { ++opened; }};
    opener();
    EXPECT_EQ(opened, 1);
    // Any two openers are equal, whatever they do; none differs from one.
    const larkspur::SettingsOpener other{.action = [] {}};
    EXPECT_TRUE(opener == other);
    EXPECT_NE(std::optional<larkspur::SettingsOpener>(), std::optional(other));
}
