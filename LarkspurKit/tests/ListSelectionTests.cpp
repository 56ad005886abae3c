/*
 * Checks a list's selection as a small state machine over its rows, the selected set, the cursor
 * in current and the anchor from which ranges extend. A table gives each case a starting state,
 * one or more operations and the expected cursor, anchor and set, so every operation is judged by
 * its effect on all three. The two kinds differ in what a selection means: a highlight follows the
 * cursor and stays within the rows, while ticks survive moving and may belong to rows that are not
 * shown.
 */
#include "LarkspurKit/ListSelection.h"

#include <gtest/gtest.h>

#include <string>

namespace larkspur {
namespace {

using Selection = ListSelection<std::string>;
using SelectionKind = Selection::Kind;
using Rows = std::vector<std::string>;
using Set = std::unordered_set<std::string>;
using Row = std::optional<std::string>;

const Rows aToE = {"a", "b", "c", "d", "e"};
const Rows aToG = {"a", "b", "c", "d", "e", "f", "g"};

// Writes the fields directly instead of going through the operations, so a case can begin in a
// state such as a cursor on a row that is not selected. The defaults mean no selection, no cursor
// and no anchor.
Selection start(SelectionKind kind, Rows rows, Set selected = {}, Row current = std::nullopt, Row anchor = std::nullopt) {
    Selection s(kind);
    s.rows = std::move(rows);
    s.selected = std::move(selected);
    s.current = std::move(current);
    s.anchor = std::move(anchor);
    return s;
}

TEST(ListSelection, EveryOperationByItsRules) {
    // The three expected values come last, in the order cursor, anchor, selected set.
    struct Case {
        const char* name;
        Selection before;
        std::function<void(Selection&)> act;
        Row current;
        Row anchor;
        Set selected;
    };
    // When the cursor's row is deselected, the cursor goes to the nearest row still selected.
    // Taking d out of b, d, e leaves b two rows away and e one, so e wins; in the seven-row list b
    // and f are both two away, and the earlier one is taken. Moves stop at the ends: five up gives
    // a, ten down gives e. With no cursor, a move counts from the first row, so one down lands on
    // b.
    const Case cases[] = {
        {"highlight: move to c", start(SelectionKind::highlight, aToE), [](Selection& s) { s.moveTo("c", false); }, "c", "c",
         {"c"}},
        {"highlight: extend to e", start(SelectionKind::highlight, aToE), [](Selection& s) {
             s.moveTo("c", false);
             // Extending moves the cursor only; the anchor stays on c, and the rows between the
             // two become the selection.
             s.moveTo("e", true);
         }, "e", "c", {"c", "d", "e"}},
        {"highlight: extend back to a pivots on c", start(SelectionKind::highlight, aToE), [](Selection& s) {
             s.moveTo("c", false);
             s.moveTo("e", true);
             // The range is measured afresh from c, so d and e, selected a step earlier, drop out
             // again.
             s.moveTo("a", true);
         }, "a", "c", {"a", "b", "c"}},
        {"ticks: moving keeps the ticks", start(SelectionKind::ticks, aToE, {"a"}), [](Selection& s) { s.moveTo("c", false); },
         "c", "c", {"a"}},
        {"ticks: a range adds", start(SelectionKind::ticks, aToE, {"a"}), [](Selection& s) {
             s.moveTo("c", false);
             // In a ticks list the range c to e joins the tick on a instead of replacing it.
             s.moveTo("e", true);
         }, "e", "c", {"a", "c", "d", "e"}},
        {"extending without an anchor", start(SelectionKind::highlight, aToE), [](Selection& s) { s.moveTo("d", true); }, "d",
         std::nullopt, {"d"}},
        {"down one without a cursor", start(SelectionKind::highlight, aToE), [](Selection& s) { s.move(1, false); }, "b", "b",
         {"b"}},
        {"up five", start(SelectionKind::highlight, aToE), [](Selection& s) { s.move(-5, false); }, "a", "a", {"a"}},
        {"down ten", start(SelectionKind::highlight, aToE), [](Selection& s) { s.move(10, false); }, "e", "e", {"e"}},
        {"moving in an empty list", start(SelectionKind::highlight, {}), [](Selection& s) {
             // With no rows there is nowhere to land, so cursor and anchor must both stay empty.
             s.move(1, false);
             s.moveToEnd(true, false);
         }, std::nullopt, std::nullopt, {}},
        {"to the end, extending", start(SelectionKind::highlight, aToE, {"b"}, "b", "b"),
         [](Selection& s) { s.moveToEnd(false, true); }, "e", "b", {"b", "c", "d", "e"}},
        {"command-click the middle of three", start(SelectionKind::highlight, aToE, {"b", "d", "e"}, "d", "d"),
         [](Selection& s) { s.click("d", false, true); }, "e", "e", {"b", "e"}},
        {"toggle off: a tie goes to the earlier row", start(SelectionKind::highlight, aToG, {"b", "d", "f"}, "d", "d"),
         [](Selection& s) { s.toggle("d"); }, "b", "b", {"b", "f"}},
        {"the only selected row stays", start(SelectionKind::highlight, aToE, {"c"}, "a", "a"),
         [](Selection& s) { s.toggle("c"); }, "c", "c", {"c"}},
        {"command-click adds in a highlight list", start(SelectionKind::highlight, aToE, {"a"}, "a", "a"),
         [](Selection& s) { s.click("c", false, true); }, "c", "c", {"a", "c"}},
        {"ticks: toggle flips", start(SelectionKind::ticks, aToE, {"a", "c"}, "a", "a"), [](Selection& s) {
             // The tick on c goes and the one on d comes. Unlike in a highlight list, the cursor
             // ends on the row toggled, not on a neighbour still selected.
             s.toggle("c");
             s.toggle("d");
         }, "d", "d", {"a", "d"}},
        {"shift-click wins over command", start(SelectionKind::highlight, aToE, {"b"}, "b", "b"),
         [](Selection& s) { s.click("d", true, true); }, "d", "b", {"b", "c", "d"}},
        {"plain click", start(SelectionKind::highlight, aToE, {"a", "b"}, "b", "a"),
         [](Selection& s) { s.click("e", false, false); }, "e", "e", {"e"}},
        {"a click off the rows", start(SelectionKind::highlight, aToE, {"b"}, "b", "b"),
         [](Selection& s) { s.click("z", false, false); }, "b", "b", {"b"}},
        {"set a row that is not shown", start(SelectionKind::highlight, aToE, {"b"}, "b", "b"),
         [](Selection& s) { s.set("z"); }, "b", "b", {"b"}},
        {"highlight: update drops the cursor", start(SelectionKind::highlight, aToE, {"b", "c"}, "b", "c"),
         [](Selection& s) { s.update({"c", "d"}); }, "c", "c", {"c"}},
        {"highlight: update keeps the cursor", start(SelectionKind::highlight, aToE, {"a", "c"}, "c", "a"),
         [](Selection& s) { s.update({"c", "d"}); }, "c", "a", {"c"}},
        {"highlight: update to nothing", start(SelectionKind::highlight, aToE, {"b"}, "b", "b"),
         [](Selection& s) { s.update({}); }, std::nullopt, std::nullopt, {}},
        {"ticks: update keeps hidden ticks", start(SelectionKind::ticks, aToE, {"a", "e"}, "a", "a"),
         [](Selection& s) { s.update({"b", "c"}); }, "b", "b", {"a", "e"}},
        {"highlight: select none keeps the cursor's row", start(SelectionKind::highlight, aToE, {"a", "c"}, "c", "a"),
         [](Selection& s) { s.selectNone(); }, "c", "c", {"c"}},
        {"ticks: select none clears", start(SelectionKind::ticks, aToE, {"a", "z"}, "c", "a"),
         [](Selection& s) { s.selectNone(); }, "c", "c", {}},
        {"ticks: select all adds", start(SelectionKind::ticks, aToE, {"a", "z"}),
         [](Selection& s) { s.selectAll([](const std::string& r) { return r > "c"; }); }, "a", std::nullopt,
         {"a", "z", "d", "e"}},
        {"highlight: select all replaces", start(SelectionKind::highlight, aToE, {"a"}, "b", "b"),
         [](Selection& s) { s.selectAll([](const std::string& r) { return r > "c"; }); }, "b", "b", {"d", "e"}},
        {"highlight: invert", start(SelectionKind::highlight, {"a", "b", "c"}, {"a"}, "a", "a"),
         [](Selection& s) { s.invert(); }, "b", "b", {"b", "c"}},
        {"ticks: invert keeps hidden ticks", start(SelectionKind::ticks, {"a", "b", "c"}, {"a", "z"}, "a", "c"),
         [](Selection& s) { s.invert(); }, "a", "a", {"b", "c", "z"}},
    };
    for (const auto& c : cases) {
        // The table is const and the operations change the selection in place, so each case works
        // on a copy.
        Selection s = c.before;
        c.act(s);
        EXPECT_EQ(s.current, c.current) << c.name;
        EXPECT_EQ(s.anchor, c.anchor) << c.name;
        // Sets compare without regard to order; the order of rows is checked separately through
        // ordered.
        EXPECT_EQ(s.selected, c.selected) << c.name;
    }
}

TEST(ListSelection, IndexAndOrderedFollowTheRows) {
    // The ticks are given out of order and include z, which is not a row. The cursor c has index
    // 2, and ordered lists b before e and leaves z out.
    Selection s = start(SelectionKind::ticks, aToE, {"e", "z", "b"}, "c");
    EXPECT_EQ(s.index(), 2u);
    EXPECT_EQ(s.ordered(), (Rows{"b", "e"}));
    // A cursor on a row that is not shown has no index, rather than a made-up one.
    s.current = "z";
    EXPECT_EQ(s.index(), std::nullopt);
}

}  // namespace
}  // namespace larkspur
