/*
 * Pins the kit's design tokens to literal values, so that a changed colour, size, font or shadow
 * shows up as a failing test. The colour table is walked in step with colorTokens(), and its rows
 * are resolved for dark, light and no known appearance. Further tests cover how the desktop's
 * scheme number becomes an appearance, the numeric and font tokens, and what makes two accents
 * equal. No state passes from one test to another.
 */
#include "LarkspurUI/core/Tokens.h"

#include "LarkspurUI/core/FontToken.h"
#include "LarkspurUI/core/ShadowStyle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace larkspur::ui {
namespace {

// Each look has its own alpha beside its colour, since the two can differ separately:
// Surface.glint is 0xFFFFFF in both looks, but at 0.12 in dark and 0.95 in light.
struct Expected {
    const char* name;
    uint32_t darkHex;
    double darkAlpha;
    uint32_t lightHex;
    double lightAlpha;
};

// Rows must stand in the order of colorTokens(), because the test pairs them by index; a new token
// needs its row at the same place.
const Expected table[] = {
    {"Ink.primary", 0xFFFFFF, 0.92, 0x17161F, 1.0},
    {"Ink.secondary", 0xFFFFFF, 0.62, 0x000000, 0.62},
    {"Ink.tertiary", 0xFFFFFF, 0.55, 0x000000, 0.56},
    {"Ink.onAccent", 0x000000, 0.80, 0xFFFFFF, 1.0},
    {"Ink.danger", 0xFF6B6B, 1.0, 0xBE2E28, 1.0},
    {"Ink.onDanger", 0x000000, 0.80, 0xFFFFFF, 1.0},
    {"Surface.windowTop", 0x15132A, 1.0, 0xF6F5FB, 1.0},
    {"Surface.windowBottom", 0x09080F, 1.0, 0xE8E6F0, 1.0},
    {"Surface.card", 0xFFFFFF, 0.06, 0xFFFFFF, 0.72},
    {"Surface.cardStroke", 0xFFFFFF, 0.07, 0x000000, 0.13},
    {"Surface.hairline", 0xFFFFFF, 0.07, 0x000000, 0.08},
    {"Surface.glint", 0xFFFFFF, 0.12, 0xFFFFFF, 0.95},
    {"Surface.wash", 0xFFFFFF, 0.09, 0x000000, 0.05},
    {"Surface.washHover", 0xFFFFFF, 0.16, 0x000000, 0.10},
    {"Surface.washStrong", 0xFFFFFF, 0.12, 0x000000, 0.10},
    {"Surface.shadowTint", 0x000000, 0.0, 0x2A2160, 0.13},
};

// With no known appearance the light colours are expected: Ink.danger resolved with std::nullopt
// must give 0xBE2E28, as it does for light.
TEST(Tokens, EveryColourResolvesInDarkLightAndAnUnknownAppearance) {
    const auto tokens = colorTokens();
    // Must stop the test on a mismatch, because the loop indexes the table by token and would read
    // past its end if there were more tokens than rows.
    ASSERT_EQ(tokens.size(), std::size(table));
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Expected& expected = table[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(tokens[i].name, expected.name);
        const DynamicColor& color = tokens[i].color();
        EXPECT_EQ(resolve(color, Appearance::dark), Colour::fromHex(expected.darkHex, expected.darkAlpha));
        EXPECT_EQ(resolve(color, Appearance::light), Colour::fromHex(expected.lightHex, expected.lightAlpha));
        EXPECT_EQ(resolve(color, std::nullopt), Colour::fromHex(expected.lightHex, expected.lightAlpha));
        // Compares addresses, not colours: a second call must hand back the very object the first
        // one did.
        EXPECT_EQ(&tokens[i].color(), &color) << "a token is built once";
    }
}

TEST(Tokens, TheEdgesThatAreEasyToGetWrong) {
    EXPECT_EQ(resolve(Ink::tertiary(), Appearance::dark).alpha, 0.55);
    EXPECT_EQ(resolve(Ink::tertiary(), Appearance::light).alpha, 0.56);
    EXPECT_EQ(resolve(Surface::shadowTint(), Appearance::dark).alpha, 0.0);
    EXPECT_EQ(resolve(Surface::shadowTint(), Appearance::light), Colour::fromHex(0x2A2160, 0.13));
}

// Only 1 and 2 name an appearance. Any other number tried here gives std::nullopt, which resolve()
// then treats as light.
TEST(Tokens, TheDesktopsColourSchemeGivesTheAppearance) {
    EXPECT_EQ(appearanceOfColorScheme(1), Appearance::dark);
    EXPECT_EQ(appearanceOfColorScheme(2), Appearance::light);
    EXPECT_EQ(appearanceOfColorScheme(0), std::nullopt);
    EXPECT_EQ(appearanceOfColorScheme(7), std::nullopt);
}

TEST(Tokens, RadiiSpacingsFontsAndShadows) {
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ((std::array{Radius::panel, Radius::card, Radius::sheet, Radius::small}), (std::array{24.0, 14.0, 18.0, 8.0}));
    EXPECT_EQ((std::array{Space::xs, Space::s, Space::m, Space::l, Space::xl, Space::xxl}),
              (std::array{4.0, 8.0, 12.0, 16.0, 18.0, 24.0}));

    using D = FontToken::Design;
    using W = FontToken::Weight;
    const FontToken expected[] = {
        {"display42", D::rounded, W::bold, 42},          {"display26", D::rounded, W::bold, 26},
        {"display24", D::rounded, W::bold, 24},          {"roundedSemibold15", D::rounded, W::semibold, 15},
        {"roundedSemibold12", D::rounded, W::semibold, 12}, {"semibold15", D::standard, W::semibold, 15},
        {"semibold13", D::standard, W::semibold, 13},    {"medium12", D::standard, W::medium, 12},
        {"body13", D::standard, W::regular, 13},         {"caption11_5", D::standard, W::regular, 11.5},
        {"semibold11", D::standard, W::semibold, 11},
    };
    const auto all = FontToken::all();
    // With both ends given, std::equal also compares the lengths, so a font added, removed or
    // moved fails as well as a changed one.
    EXPECT_TRUE(std::equal(all.begin(), all.end(), std::begin(expected), std::end(expected)));
    EXPECT_EQ(FontToken::body13.cssWeight(), 400);
    EXPECT_EQ(FontToken::medium12.cssWeight(), 500);
    EXPECT_EQ(FontToken::semibold11.cssWeight(), 600);
    EXPECT_EQ(FontToken::display42.cssWeight(), 700);

    EXPECT_EQ(ShadowStyle::lift(), (ShadowStyle{.opacity = 0.35, .blur = 8, .x = 0, .y = 2}));
    EXPECT_EQ(ShadowStyle::glow(), (ShadowStyle{.opacity = 0.75, .blur = 16, .x = 0, .y = 0}));
}

TEST(Accent, TwoAccentsWithOneNameAreEqualWhateverTheirColours) {
    // The copy keeps its name while one colour of each look changes, so equality that looked at
    // colours would fail here.
    AccentPair repainted = AccentPair::mint;
    repainted.dark.top = 0x123456;
    repainted.light.ink = 0x654321;
    EXPECT_EQ(Accent(repainted), Accent(AccentPair::mint));
    EXPECT_NE(Accent(AccentPair::amber), Accent(AccentPair::mint));

    // A pair whose two looks agree still gives colours for both appearances.
    const AccentPair same{.name = "same", .dark = {0x102030, 0x405060, 0x708090}, .light = {0x102030, 0x405060, 0x708090}};
    const Accent accent(same);
    EXPECT_EQ(accent.bottom.resolved(Appearance::dark), accent.bottom.resolved(Appearance::light));
    EXPECT_EQ(accent.bottom.resolved(Appearance::dark), Colour::fromHex(0x405060));
}

}  // namespace
}  // namespace larkspur::ui
