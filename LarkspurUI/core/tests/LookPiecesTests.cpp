/*
 * Checks small pure rules that turn plain values into what a control draws or which keys it
 * answers. Each test is mostly a table of inputs and expected results: the width of a progress
 * fill, the rows of a chip's menu, the live keys of an action bar and the look of a tick box. No
 * state passes from one case to the next, so rows can be added or reordered freely.
 */
#include "LarkspurUI/core/ActionBarKeys.h"
#include "LarkspurUI/core/MenuChipLayout.h"
#include "LarkspurUI/core/ProgressFill.h"
#include "LarkspurUI/core/TickBoxLook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace larkspur::ui {
namespace {

// Not a number needs its own rule: every ordered comparison with it is false, so an ordinary clamp
// would hand it through, and it would spoil any width computed from it. The infinities clamp like
// other values out of range.
TEST(ProgressFill, LimitsToZeroToOneAndTakesNotANumberAsZero) {
    const struct {
        double value;
        double fraction;
    } cases[] = {
        {-1, 0}, {0, 0}, {0.5, 0.5}, {1, 1}, {1.5, 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::infinity(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ProgressFill::fraction(c.value), c.fraction);
    }
}

TEST(ProgressFill, TheFillIsNeverNarrowerThanTheBarIsTall) {
    // The arguments are track width, value and bar height. The result is the limited fraction of
    // the track, but at least the height: 200 × 0.3 gives 60, a value of 0 gives 6, and a value of
    // 2 counts as 1 and gives 200.
    EXPECT_EQ(ProgressFill::width(200, 0.3, 6), 60);
    EXPECT_EQ(ProgressFill::width(200, 0, 6), 6);  // the dot
    EXPECT_EQ(ProgressFill::width(200, std::nan(""), 6), 6);
    EXPECT_EQ(ProgressFill::width(200, 2, 6), 200);
    // A track narrower than the height: the fill overflows it, full or empty.
    EXPECT_EQ(ProgressFill::width(4, 1, 6), 6);
    // Even the full fill would be only 4 wide here, so the height wins in both cases.
    EXPECT_EQ(ProgressFill::width(4, 0, 6), 6);
}

TEST(MenuChipLayout, DividersBetweenSectionsAndHeadersOnlyForTitledSectionsWithChoices) {
    using Kind = MenuChipRow::Kind;
    // The choice index counts within its own section and starts at 0 again in the next one.
    const auto choice = [](std::size_t s, std::size_t c) { return MenuChipRow{.kind = Kind::choice, .section = s, .choice = c}; };
    // A divider carries the number of the section that follows it, so there is none for section 0.
    // In the case with the empty middle section, this puts dividers 1 and 2 next to each other.
    const MenuChipRow divider1{.kind = Kind::divider, .section = 1};
    const MenuChipRow divider2{.kind = Kind::divider, .section = 2};
    const struct {
        const char* name;
        std::vector<MenuChipSection> sections;
        std::vector<MenuChipRow> rows;
    } cases[] = {
        {"none", {}, {}},
        {"one untitled", {{.title = {}, .choices = 2}}, {choice(0, 0), choice(0, 1)}},
        {"one titled",
         {{.title = "Drives", .choices = 1}},
         {{.kind = Kind::header, .section = 0}, choice(0, 0)}},
        {"untitled then titled",
         {{.title = {}, .choices = 1}, {.title = "More", .choices = 2}},
         {choice(0, 0), divider1, {.kind = Kind::header, .section = 1}, choice(1, 0), choice(1, 1)}},
        // A titled section without choices shows nothing, but the divider before it stays.
        {"titled empty in the middle",
         {{.title = {}, .choices = 1}, {.title = "Empty", .choices = 0}, {.title = {}, .choices = 1}},
         {choice(0, 0), divider1, divider2, choice(2, 0)}},
        // An empty title is still a title.
        {"empty title", {{.title = "", .choices = 1}}, {{.kind = Kind::header, .section = 0}, choice(0, 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole list, so a row that is extra, missing or out of order fails the case.
        EXPECT_EQ(menuChipRows(c.sections), c.rows);
    }
}

TEST(ActionBarKeys, LiveKeysPerBusyEnabledAndReturnKey) {
    // All eight combinations. Control+Return runs when the bar is enabled and not busy; plain
    // Return needs the return key as well, so it is never live where Control+Return is not.
    const struct {
        bool busy, enabled, returnKey;
        bool returnRuns, controlReturnRuns;
    } cases[] = {
        {false, true, true, true, true},
        {false, true, false, false, true},  // Control+Return works without Return
        {false, false, true, false, false},
        {false, false, false, false, false},
        {true, true, true, false, false},  // busy: the main button is gone
        {true, true, false, false, false},
        {true, false, true, false, false},
        {true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "busy " << c.busy << " enabled " << c.enabled << " returnKey " << c.returnKey);
        EXPECT_EQ(ActionBarKeys::of(c.busy, c.enabled, c.returnKey),
                  (ActionBarKeys{.returnRuns = c.returnRuns, .controlReturnRuns = c.controlReturnRuns}));
    }
}

TEST(TickBoxLook, FillBorderAndGlyphPerState) {
    using Border = TickBoxLook::Border;
    using Glyph = TickBoxLook::Glyph;
    // Being enabled matters only to the empty box, where it picks the border colour; a ticked box
    // looks the same either way. Filled boxes have a border of 1 and empty ones 1.25.
    const struct {
        TickState state;
        bool enabled;
        TickBoxLook look;
    } cases[] = {
        {TickState::on, true, {.filled = true, .border = Border::white25, .borderWidth = 1, .glyph = Glyph::check}},
        {TickState::on, false, {.filled = true, .border = Border::white25, .borderWidth = 1, .glyph = Glyph::check}},
        {TickState::mixed, true, {.filled = true, .border = Border::white25, .borderWidth = 1, .glyph = Glyph::bar}},
        {TickState::off, true, {.filled = false, .border = Border::tertiary75, .borderWidth = 1.25, .glyph = Glyph::none}},
        // Disabled and unticked: the stronger primary border.
        {TickState::off, false, {.filled = false, .border = Border::primary75, .borderWidth = 1.25, .glyph = Glyph::none}},
    };
    for (const auto& c : cases) {
        // The state is cast so that a failure message prints it as a number.
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.state) << " enabled " << c.enabled);
        EXPECT_EQ(TickBoxLook::of(c.state, c.enabled), c.look);
    }
}

}  // namespace
}  // namespace larkspur::ui
