/*
 * Checks how two glass-like looks are derived from plain inputs, and that section labels are
 * upper-cased without regard to locale. Each look is a value computed in one call from flags such
 * as transparency, colour scheme, enabled and pressed. The tables pin the results row by row,
 * including which input wins when several apply.
 */
#include "LarkspurKit/Unicode.h"
#include "LarkspurUI/core/BackdropLook.h"
#include "LarkspurUI/core/PillLook.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

namespace larkspur::ui {
namespace {

TEST(BackdropLook, StopsBlurAndGlowPerInput) {
    // The inputs act separately. Either flag makes the stops opaque, offscreen alone turns the
    // blur off, and the scheme alone sets the glow and the blend mode.
    const struct {
        bool opaque;
        bool offscreen;
        Appearance scheme;
        BackdropLook expected;
    } cases[] = {
        {false, false, Appearance::dark, {.blur = true, .topOpacity = 0.86, .bottomOpacity = 0.94, .glowOpacity = 0.3, .screenBlend = true}},
        {false, false, Appearance::light, {.blur = true, .topOpacity = 0.86, .bottomOpacity = 0.94, .glowOpacity = 0.22, .screenBlend = false}},
        // Less transparency: opaque stops, the blur still behind them.
        {true, false, Appearance::light, {.blur = true, .topOpacity = 1, .bottomOpacity = 1, .glowOpacity = 0.22, .screenBlend = false}},
        // Offscreen: no blur and opaque stops, whatever the transparency setting.
        {false, true, Appearance::dark, {.blur = false, .topOpacity = 1, .bottomOpacity = 1, .glowOpacity = 0.3, .screenBlend = true}},
        {true, true, Appearance::dark, {.blur = false, .topOpacity = 1, .bottomOpacity = 1, .glowOpacity = 0.3, .screenBlend = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "opaque " << c.opaque << " offscreen " << c.offscreen << " dark "
                                        << (c.scheme == Appearance::dark));
        EXPECT_EQ(BackdropLook::of(c.opaque, c.offscreen, c.scheme), c.expected);
    }
}

TEST(PillLook, FillOpacityScaleAndGlowPerState) {
    using Fill = PillLook::Fill;
    // Disabled wins over pressed: the last row is both and has opacity 0.4, not 0.85 or a product
    // of the two. Reducing motion takes away the shrinking but leaves the darkening, so a press
    // can still be seen.
    const struct {
        bool prominent, enabled, pressed, reduce;
        Fill fill;
        bool glow;
        double opacity, scale;
    } cases[] = {
        {false, true, false, false, Fill::wash, false, 1, 1},
        {false, true, true, false, Fill::washHover, false, 0.85, 0.97},
        {false, true, true, true, Fill::washHover, false, 0.85, 1},  // darkens, does not shrink
        {false, false, false, false, Fill::wash, false, 0.4, 1},     // a disabled neutral pill only fades
        {true, true, false, false, Fill::accent, true, 1, 1},
        {true, true, true, false, Fill::accent, true, 0.85, 0.97},   // stays on its gradient
        {true, false, false, false, Fill::accent, false, 0.4, 1},    // no glow when disabled
        {true, false, true, true, Fill::accent, false, 0.4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "prominent " << c.prominent << " enabled " << c.enabled << " pressed "
                                        << c.pressed << " reduce " << c.reduce);
        const PillLook look = PillLook::of(c.prominent, c.enabled, c.pressed, c.reduce);
        EXPECT_EQ(look.fill, c.fill);
        EXPECT_EQ(look.glow, c.glow);
        // Compared exactly, so the look has to return these constants themselves and not a
        // computed value close to them.
        EXPECT_EQ(look.opacity, c.opacity);
        EXPECT_EQ(look.scale, c.scale);
        // The outline follows prominence and stays the same through pressing and disabling.
        EXPECT_EQ(look.outline, c.prominent ? PillLook::Outline::white28 : PillLook::Outline::washStrong);
    }
}

TEST(SectionLabel, UpperCasesTheSameInEveryLocale) {
    EXPECT_EQ(Unicode::upperCased("Drive"), "DRIVE");
    // ICU's default locale belongs to the whole process. It is kept here and put back at the end,
    // so that later tests do not run in Turkish.
    const icu::Locale before = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    // If the switch had failed, the next check would pass without testing anything, since other
    // locales turn "i" into a plain "I" anyway.
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(Unicode::upperCased("istanbul"), "ISTANBUL");  // not İSTANBUL
    // ICU calls do nothing when handed a failed status, so restoring depends on the status still
    // being a success here.
    icu::Locale::setDefault(before, status);
}

}  // namespace
}  // namespace larkspur::ui
