/*
 * Checks how a list selection answers the keyboard and what a bulk bar shows for given counts. The
 * key tests build a selection with `rowsOf`, send one key through `press`, then check the returned
 * outcome and the selection it changed in place. The outcome tells whether the key was consumed
 * and which host action, if any, is to run; the selection carries the current row, the anchor and
 * the selected set. The bulk bar tests build the bar in its tick form or its selection form and
 * read the finished fields.
 */
#include "LarkspurUI/core/BulkBar.h"
#include "LarkspurUI/core/ListKeys.h"

#include <gtest/gtest.h>

#include <numeric>
#include <optional>

namespace larkspur::ui {
namespace {

using Selection = ListSelection<int>;
using Run = ListKeyOutcome::Run;

// The two outcomes that run no host action: the key was consumed, or it was left to the host.
constexpr ListKeyOutcome handled{true, Run::none};
constexpr ListKeyOutcome passed{};

// Row values equal their indexes, so the expected sets below can be read as values or as
// positions. No row is current until a test calls `moveTo`. `count` must not be negative, since
// the cast would turn it into a huge size.
Selection rowsOf(int count, Selection::Kind kind = Selection::Kind::highlight) {
    Selection selection(kind);
    std::vector<int> rows(static_cast<size_t>(count));
    std::iota(rows.begin(), rows.end(), 0);
    selection.rows = rows;
    return selection;
}

// The defaults make every row tickable and set no host action, so a test passes only what it
// varies.
ListKeyOutcome press(Selection& selection, ListKeyPress key, ListLayout layout = ListLayouts::Column{},
                     std::function<bool(const int&)> tickable = [](const int&) { return true; },
                     ListActions actions = {}) {
    return handleListKey(selection, key, layout, tickable, actions);
}

TEST(ListKeys, ArrowsMoveByTheLayoutsStepAndKeepInsideTheRows) {
    // The expected rows are the start plus or minus the step, limited to the rows: with 4 columns,
    // 5 goes down to 9, 10 would reach 14 and stops at 11, and 2 would reach -2 and stops at 0.
    // Without a current row the move counts from row 0, so down gives 4 in the grid and 1 in the
    // column.
    const ListLayout grid = ListLayouts::Grid{.columns = 4};
    const struct {
        const char* name;
        ListLayout layout;
        int rows;
        std::optional<int> from;
        ListKey key;
        std::optional<int> to;  // none: ignored, nothing moved
    } cases[] = {
        {"grid down a line", grid, 12, 5, ListKey::down, 9},
        {"grid down past the end", grid, 12, 10, ListKey::down, 11},
        {"grid up past the start", grid, 12, 2, ListKey::up, 0},
        {"grid down from no row", grid, 12, std::nullopt, ListKey::down, 4},
        {"grid left", grid, 12, 5, ListKey::left, 4},
        {"grid right", grid, 12, 5, ListKey::right, 6},
        {"one-column grid down", ListLayouts::Grid{.columns = 1}, 12, 5, ListKey::down, 6},
        {"column down from no row", ListLayouts::Column{}, 5, std::nullopt, ListKey::down, 1},
        {"column up from no row", ListLayouts::Column{}, 5, std::nullopt, ListKey::up, 0},
        {"column ignores left", ListLayouts::Column{}, 5, 2, ListKey::left, std::nullopt},
        {"column ignores right", ListLayouts::Column{}, 5, 2, ListKey::right, std::nullopt},
        {"row right", ListLayouts::Row{}, 5, 2, ListKey::right, 3},
        {"row ignores up", ListLayouts::Row{}, 5, 2, ListKey::up, std::nullopt},
        {"row ignores down", ListLayouts::Row{}, 5, 2, ListKey::down, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Selection selection = rowsOf(c.rows);
        // With `false` the move does not extend: the row becomes the current one and the anchor.
        if (c.from) selection.moveTo(*c.from, false);
        // Taken after the move, so an ignored key is compared with the whole state it found, not
        // only with the current row.
        const Selection before = selection;
        const ListKeyOutcome outcome = press(selection, {.key = c.key}, c.layout);
        if (c.to) {
            EXPECT_EQ(outcome, handled);
            EXPECT_EQ(selection.current, c.to);
            // A plain arrow replaces the highlight, so only the row it reached stays selected.
            EXPECT_EQ(selection.selected, std::unordered_set<int>{*c.to});
        } else {
            EXPECT_EQ(outcome, passed);
            EXPECT_EQ(selection, before);
        }
    }
}

TEST(ListKeys, ControlGoesToTheEndsAndShiftExtendsFromTheAnchor) {
    Selection selection = rowsOf(6);
    selection.moveTo(3, false);
    EXPECT_EQ(press(selection, {.key = ListKey::down, .control = true}), handled);
    EXPECT_EQ(selection.current, 5);
    EXPECT_EQ(selection.selected, std::unordered_set<int>{5});

    // Puts the anchor back to 3; the jump above left it at 5, and the range below would start
    // there.
    selection.moveTo(3, false);
    EXPECT_EQ(press(selection, {.key = ListKey::up, .control = true, .shift = true}), handled);
    EXPECT_EQ(selection.current, 0);
    EXPECT_EQ(selection.anchor, 3);
    EXPECT_EQ(selection.selected, (std::unordered_set<int>{0, 1, 2, 3}));

    // An auto-repeated arrow keeps moving.
    EXPECT_EQ(press(selection, {.key = ListKey::down, .shift = true, .repeat = true}), handled);
    // The current row goes from 0 to 1 while the anchor stays at 3, so the range shrinks to 1 to 3
    // and row 0 drops out.
    EXPECT_EQ(selection.selected, (std::unordered_set<int>{1, 2, 3}));
}

TEST(ListKeys, ControlASelectsOnlyTickableRowsAndControlShiftADeselects) {
    const auto even = [](const int& row) { return row % 2 == 0; };
    for (const auto kind : {Selection::Kind::highlight, Selection::Kind::ticks}) {
        Selection selection = rowsOf(5, kind);
        EXPECT_EQ(press(selection, {.key = ListKey::a, .control = true}, ListLayouts::Column{}, even), handled);
        EXPECT_EQ(selection.selected, (std::unordered_set<int>{0, 2, 4}));
        // No row was current before, so Control+A has set this one itself. The highlight case
        // below relies on it.
        EXPECT_EQ(selection.current, 0);

        // Without Control the letter is left to the host, and the selection must stay as it was
        // for the next press.
        EXPECT_EQ(press(selection, {.key = ListKey::a}, ListLayouts::Column{}, even), passed);
        EXPECT_EQ(press(selection, {.key = ListKey::a, .control = true, .shift = true}), handled);
        // A highlight list keeps its current row; a ticks list loses every tick.
        EXPECT_EQ(selection.selected,
                  kind == Selection::Kind::ticks ? std::unordered_set<int>{} : std::unordered_set<int>{0});
    }
}

TEST(ListKeys, SpaceTicksTheCurrentRowWhenTickableOrAlreadyTicked) {
    const auto onlyZero = [](const int& row) { return row == 0; };
    Selection selection = rowsOf(3, Selection::Kind::ticks);
    // Set directly, because `onlyZero` would not let Space tick row 1. In a ticks list `moveTo`
    // moves the current row and leaves the ticks alone; if it ticked row 0 further down, Space
    // there would untick it.
    selection.selected = {1};

    selection.moveTo(1, false);  // not tickable but ticked: Space unticks it
    EXPECT_EQ(press(selection, {.key = ListKey::space}, ListLayouts::Column{}, onlyZero), handled);
    EXPECT_TRUE(selection.selected.empty());

    selection.moveTo(2, false);  // neither: nothing changes, but the key is consumed
    const Selection before = selection;
    // `onSpace` is set on purpose: in a ticks list with a current row, Space belongs to the tick
    // even when it changes nothing, so the host's action must not run.
    EXPECT_EQ(press(selection, {.key = ListKey::space}, ListLayouts::Column{}, onlyZero, {.onSpace = true}), handled);
    EXPECT_EQ(selection, before);

    selection.moveTo(0, false);
    EXPECT_EQ(press(selection, {.key = ListKey::space}, ListLayouts::Column{}, onlyZero), handled);
    EXPECT_EQ(selection.selected, std::unordered_set<int>{0});
    EXPECT_EQ(selection.anchor, 0);

    // Without a current row, or in a highlight list, Space is the host's.
    Selection fresh = rowsOf(3, Selection::Kind::ticks);
    EXPECT_EQ(press(fresh, {.key = ListKey::space}), passed);
    Selection highlight = rowsOf(3);
    highlight.moveTo(1, false);
    EXPECT_EQ(press(highlight, {.key = ListKey::space}, ListLayouts::Column{}, onlyZero, {.onSpace = true}),
              (ListKeyOutcome{true, Run::onSpace}));
    EXPECT_EQ(highlight.selected, std::unordered_set<int>{1});
}

TEST(ListKeys, EscapeCollapsesOnlyAMultipleHighlight) {
    // A single highlighted row has nothing to collapse, so Escape stays free for the host.
    Selection one = rowsOf(4);
    one.moveTo(1, false);
    EXPECT_EQ(press(one, {.key = ListKey::escape}), passed);

    Selection ticks = rowsOf(4, Selection::Kind::ticks);
    ticks.selected = {0, 1, 2};
    EXPECT_EQ(press(ticks, {.key = ListKey::escape}), passed);
    EXPECT_EQ(ticks.selected.size(), 3u);

    Selection many = rowsOf(4);
    // Anchor 1 extended to 3 highlights 1, 2 and 3. Escape keeps the current row 3 and moves the
    // anchor there too, so a later Shift range starts from 3 and not from 1.
    many.moveTo(1, false);
    many.moveTo(3, true);
    EXPECT_EQ(press(many, {.key = ListKey::escape}), handled);
    EXPECT_EQ(many.selected, std::unordered_set<int>{3});
    EXPECT_EQ(many.anchor, 3);
}

TEST(ListKeys, ReturnSpaceAndDeleteRunTheHostsActionsOnlyWhenSet) {
    const ListActions all{.onReturn = true, .onDelete = true, .onSpace = true};
    const struct {
        ListKeyPress key;
        ListKeyOutcome withActions;
    } cases[] = {
        {{.key = ListKey::enter}, {true, Run::onReturn}},
        {{.key = ListKey::space}, {true, Run::onSpace}},
        {{.key = ListKey::deleteBackward}, {true, Run::onDelete}},
        {{.key = ListKey::deleteForward}, {true, Run::onDelete}},
        {{.key = ListKey::deleteForward, .repeat = true}, {true, Run::onDelete}},
        // Only the arrows, A and the delete keys act on auto-repeat.
        {{.key = ListKey::enter, .repeat = true}, passed},
        {{.key = ListKey::other}, passed},
    };
    for (const auto& c : cases) {
        // A highlight list without a current row: the host's actions do not depend on one.
        Selection selection = rowsOf(3);
        EXPECT_EQ(press(selection, c.key, ListLayouts::Column{}, [](const int&) { return true; }, all), c.withActions);
        // The same key with no action set must pass, which shows that the action flag alone
        // decides whether it is consumed.
        EXPECT_EQ(press(selection, c.key), passed);
    }
}

TEST(BulkBar, TickFormCountsAndEnablesUntickOnlyWithTicks) {
    int ran = 0;
    // With 0 ticks the bar still carries the untick callback, and only `canUntick` turns false, so
    // whoever shows the button has to look at the flag. The empty fifth argument is what hides
    // Tick All.
    const BulkBar none = BulkBar::ticks(0, 7, std::nullopt, BulkBar::Untick::all, {}, [&] { ++ran; });
    EXPECT_EQ(none.line, "0 of 7 ticked");
    EXPECT_FALSE(none.canUntick);
    EXPECT_EQ(none.untickTitle, "Untick All");
    EXPECT_FALSE(none.tickAllShown);
    // An assertion, because calling an empty `std::function` throws.
    ASSERT_TRUE(none.untickAll);
    none.untickAll();
    EXPECT_EQ(ran, 1);

    // The reverse of the bar above: the untick callback is empty, yet `canUntick` is true, since
    // it follows the count of ticks.
    const BulkBar some = BulkBar::ticks(2, 7, "1.2 MB", BulkBar::Untick::shown, [] {}, {});
    EXPECT_EQ(some.line, "2 of 7 ticked, 1.2 MB");
    EXPECT_TRUE(some.canUntick);
    EXPECT_EQ(some.untickTitle, "Untick All Shown");
    EXPECT_TRUE(some.tickAllShown);
    EXPECT_TRUE(some.actions.empty());
}

TEST(BulkBar, SelectionFormKeepsTheFirstThreeActionsAndNoTickButtons) {
    std::vector<BulkBar::Action> five;
    for (const char* title : {"Open", "Copy", "Move", "Rename", "Delete"}) five.push_back({title, [] {}});
    const BulkBar bar = BulkBar::selection(4, five);
    EXPECT_EQ(bar.line, "4 selected");
    // Stops the test here if the size is wrong, since the indexing below would run out of bounds.
    ASSERT_EQ(bar.actions.size(), 3u);
    EXPECT_EQ(bar.actions[0].title, "Open");
    EXPECT_EQ(bar.actions[2].title, "Move");
    EXPECT_FALSE(bar.tickAllShown);
    EXPECT_FALSE(bar.untickAll);
    EXPECT_FALSE(bar.canUntick);
}

}  // namespace
}  // namespace larkspur::ui
