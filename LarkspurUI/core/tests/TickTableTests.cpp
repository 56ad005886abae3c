/*
 * Runs a table coordinator against a counting list to see when new rows lead to a reload, a redraw
 * in place or a change of selection. A table value carries the rows, options and callbacks: attach
 * builds the list from the first one, and update compares each later one with what is shown. The
 * list asks the coordinator for counts, fills and heights and reports selection changes to it,
 * while keys and double clicks go straight to the coordinator. The choice itself stays with the
 * caller, behind a getter and a setter.
 */
#include "LarkspurUI/core/TickTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace larkspur::ui {
namespace {

using Table = TickTable<std::string>;
using Row = Table::Row;
using Fill = Table::Fill;
using Key = Table::Key;

// A list that counts what it is asked and holds views for its first `screenful` rows,
// asking the coordinator for their content as a list does.
class CountingTable : public Table::TableOps {
public:
    struct Cell : Table::Cell {
        // Keeps every fill in order: the length counts the draws and the last entry is what the
        // cell shows now.
        std::vector<Fill> shown;
        void show(const Fill& fill) override { shown.push_back(fill); }
    };

    explicit CountingTable(Table::Coordinator& coordinator, int screenful = 4)
        : coordinator_(coordinator), screenful_(screenful) {}

    // Answers from its own copy, which changes only on a reload or a count note, so a coordinator
    // that forgets to tell the list is found out.
    int numberOfRows() const override { return count_; }
    void reloadData() override {
        ++reloads;
        count_ = coordinator_.numberOfRows();
        cells.clear();
        heights.clear();
        // Cells exist only for the rows on screen, at most four by default, and only a reload
        // creates them.
        for (int row = 0; row < std::min(count_, screenful_); ++row) {
            cells[row].show(*coordinator_.fill(row));
            if (coordinator_.varyingHeights()) heights.push_back(coordinator_.heightOfRow(row));
        }
    }
    // Takes the new count and nothing else: held cells are neither added nor dropped, so they can
    // outnumber the rows.
    void noteNumberOfRowsChanged() override {
        ++countNotes;
        count_ = coordinator_.numberOfRows();
    }
    int selectedRow() const override { return selected_; }
    // Reports the change even when the coordinator itself asked for it, so the coordinator has to
    // tell its own selecting from the user's.
    void selectRow(int row) override {
        selected_ = row;
        coordinator_.selectionDidChange();
    }
    void deselectAll() override {
        selected_ = -1;
        coordinator_.selectionDidChange();
    }
    void scrollRowToVisible(int row) override { scrolls.push_back(row); }
    int clickedRow() const override { return clicked; }
    // The pointers lead into the map and are good until the next reload clears it.
    void forEachHeldCell(const std::function<void(int, Table::Cell*)>& visit) override {
        for (auto& [row, cell] : cells) visit(row, &cell);
    }

    // A click on `row` as the list handles it: selects when the coordinator allows it.
    void click(int row) {
        if (coordinator_.shouldSelectRow(row)) selectRow(row);
    }
    std::vector<std::string> shownIds() const {
        std::vector<std::string> ids;
        // The last entry exists because a reload shows a fill in each cell as it creates it.
        for (const auto& [row, cell] : cells) ids.push_back(cell.shown.back().id);
        return ids;
    }

    int reloads = 0;
    int countNotes = 0;
    std::vector<int> scrolls;
    int clicked = -1;
    std::map<int, Cell> cells;
    std::vector<double> heights;

private:
    Table::Coordinator& coordinator_;
    int screenful_;
    int count_ = 0;
    int selected_ = -1;
};

std::vector<Row> rowsOf(std::vector<std::string> ids, double height = 20) {
    std::vector<Row> rows;
    for (auto& id : ids) rows.push_back({.id = std::move(id), .kind = "plain", .height = height});
    return rows;
}

// A caller: its chosen row, the rows it ticked and opened, and the value it hands in; and
// a list of fixed row height.
struct TickTableTest : ::testing::Test {
    Table::Coordinator coordinator{false};
    // Declared after the coordinator, to which it keeps a reference.
    CountingTable list{coordinator};
    std::optional<std::string> chosen;
    int chosenWrites = 0;
    std::vector<std::string> ticked, opened;

    Table value(std::vector<Row> rows, std::optional<double> rowHeight = 20) {
        Table table;
        table.box = std::make_shared<Table::RowsBox>(Table::RowsBox{std::move(rows)});
        table.rowHeight = rowHeight;
        table.chosen = {.get = [this] { return chosen; },
                        .set =
                            [this](const std::optional<std::string>& id) {
                                chosen = id;
                                // Counts each write, even one that repeats the value, so a
                                // needless write back shows.
                                ++chosenWrites;
                            }};
        table.onTick = [this](const std::string& id) { ticked.push_back(id); };
        table.onOpen = [this](const std::string& id) { opened.push_back(id); };
        return table;
    }
};

TEST_F(TickTableTest, FixedHeightTakesALongerListInPlace) {
    Table first = value(rowsOf({"a", "b"}));
    first.rowsKey = "one";
    coordinator.attach(list, first);
    EXPECT_EQ(list.reloads, 1);

    Table longer = value(rowsOf({"x", "y", "z", "w", "v"}));
    longer.rowsKey = "two";
    coordinator.update(longer);
    EXPECT_EQ(list.reloads, 1);
    EXPECT_EQ(list.countNotes, 1);
    // The count went from 2 to 5 by a note alone. Rows 0 and 1 were redrawn as x and y, and the
    // other three have no cell, as nothing was reloaded.
    EXPECT_EQ(list.numberOfRows(), 5);
    EXPECT_EQ(list.shownIds(), (std::vector<std::string>{"x", "y"}));
}

TEST_F(TickTableTest, VaryingHeightsReloadWhenAHeightOrKindChanges) {
    Table::Coordinator varying(true);
    CountingTable varyingList(varying);
    varying.attach(varyingList, value(rowsOf({"a", "b", "c"}), std::nullopt));

    std::vector<Row> renamed = rowsOf({"a", "q", "c"});  // same shape: in place
    varying.update(value(renamed, std::nullopt));
    EXPECT_EQ(varyingList.reloads, 1);
    EXPECT_EQ(varyingList.countNotes, 0);
    EXPECT_EQ(varyingList.shownIds(), (std::vector<std::string>{"a", "q", "c"}));

    std::vector<Row> taller = renamed;
    // Row 2 grows from 20 to 44. A reload is what makes the list ask for its heights again.
    taller[2].height = 44;
    varying.update(value(taller, std::nullopt));
    EXPECT_EQ(varyingList.reloads, 2);
    EXPECT_EQ(varyingList.heights, (std::vector<double>{20, 20, 44}));

    std::vector<Row> otherKind = taller;
    otherKind[0].kind = "header";
    varying.update(value(otherKind, std::nullopt));
    EXPECT_EQ(varyingList.reloads, 3);
    // With varying heights a shorter list reloads too, while with a fixed height the new count is
    // taken in place.
    varying.update(value(rowsOf({"a"}), std::nullopt));  // fewer rows
    EXPECT_EQ(varyingList.reloads, 4);
}

TEST_F(TickTableTest, UnchangedRowsOnlyRedrawTheHeldCellsWithTheRevision) {
    Table first = value(rowsOf({"a", "b", "c"}));
    first.rowsKey = "k";
    coordinator.attach(list, first);

    // The copy has the same key and shares the same rows, so the revision is the only difference.
    Table newer = first;
    newer.revision = 7;
    coordinator.update(newer);
    EXPECT_EQ(list.reloads, 1);
    EXPECT_EQ(list.countNotes, 0);
    for (const auto& [row, cell] : list.cells) EXPECT_EQ(cell.shown.back().revision, 7) << row;

    // Same key, other rows: the key decides, so the old rows are redrawn.
    Table sameKey = value(rowsOf({"x", "y", "z", "w"}));
    sameKey.rowsKey = "k";
    sameKey.revision = 8;
    coordinator.update(sameKey);
    EXPECT_EQ(list.reloads, 1);
    EXPECT_EQ(list.countNotes, 0);
    EXPECT_EQ(list.shownIds(), (std::vector<std::string>{"a", "b", "c"}));
    // The old row with the new revision: the key held back the rows but not the redraw.
    EXPECT_EQ(list.cells[0].shown.back(), (Fill{.id = "a", .revision = 8}));
}

TEST_F(TickTableTest, HeldCellsBeyondTheRowsAreLeftAlone) {
    coordinator.attach(list, value(rowsOf({"a", "b", "c"})));
    coordinator.update(value(rowsOf({"a"})));  // the list still holds views of rows 1 and 2
    // Drawn twice, by the reload and by the update. Row 2 was drawn once, since the coordinator
    // has no content for it any more.
    EXPECT_EQ(list.cells[0].shown.size(), 2u);
    EXPECT_EQ(list.cells[2].shown.size(), 1u);
}

TEST_F(TickTableTest, TheChosenRowIsTheFirstOfItsIdAndAnAbsentOneDeselects) {
    chosen = "b";
    coordinator.attach(list, value(rowsOf({"a", "b", "c", "b"})));
    // The id "b" stands in rows 1 and 3, and the first of them is selected.
    EXPECT_EQ(list.selectedRow(), 1);

    chosen = "zz";
    coordinator.update(value(rowsOf({"a", "b", "c", "b"})));
    EXPECT_EQ(list.selectedRow(), -1);
    EXPECT_EQ(chosen, "zz");  // not written back
    // Selecting and deselecting from the caller's value both report back through the list, yet
    // neither may reach the setter.
    EXPECT_EQ(chosenWrites, 0);
}

TEST_F(TickTableTest, AClickWritesTheChoiceUnlessSelectingIsOff) {
    coordinator.attach(list, value(rowsOf({"a", "b", "c"})));
    list.click(2);
    EXPECT_EQ(chosen, "c");
    EXPECT_EQ(chosenWrites, 1);

    Table fixed = value(rowsOf({"a", "b", "c"}));
    fixed.selects = false;
    coordinator.update(fixed);
    list.click(0);
    // The refused click leaves the earlier selection in place; turning selecting off does not
    // clear it.
    EXPECT_EQ(list.selectedRow(), 2);
    EXPECT_EQ(chosen, "c");
    EXPECT_EQ(chosenWrites, 1);
    coordinator.keyDown(Key::down, {});  // arrows select nothing either
    coordinator.keyDown(Key::up, {});
    EXPECT_EQ(list.selectedRow(), 2);
}

TEST_F(TickTableTest, ArrowKeysMoveWithinTheRows) {
    coordinator.attach(list, value(rowsOf({"a", "b", "c"})));
    const struct {
        const char* what;
        // A start of -1 means that nothing is selected.
        int from;
        Key key;
        Table::Modifiers modifiers;
        bool taken;
        int to;
    } cases[] = {
        {"down with nothing selected", -1, Key::down, {}, true, 0},
        {"up with nothing selected", -1, Key::up, {}, true, 0},
        {"up at the first row", 0, Key::up, {}, true, 0},
        {"down at the last row", 2, Key::down, {}, true, 2},
        {"down", 0, Key::down, {}, true, 1},
        {"shift down", 1, Key::down, {.shift = true}, true, 2},
        {"control down", 0, Key::down, {.control = true}, false, 0},
        {"alt up", 1, Key::up, {.option = true}, false, 1},
        {"meta down", 1, Key::down, {.command = true}, false, 1},
        {"another key", 1, Key::other, {}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.from < 0)
            list.deselectAll();
        else
            list.selectRow(c.from);
        list.scrolls.clear();
        EXPECT_EQ(coordinator.keyDown(c.key, c.modifiers), c.taken);
        EXPECT_EQ(list.selectedRow(), c.to);
        // A key that is taken scrolls even when the selection stays put: up at row 0 still scrolls
        // to row 0. A key that is not taken scrolls nowhere.
        EXPECT_EQ(list.scrolls, c.taken ? std::vector{c.to} : std::vector<int>{});
        // Turns the row into its id, so row 2 gives 'a' + 2, "c". It also holds for keys not
        // taken, because the setup above already wrote the starting row.
        EXPECT_EQ(chosen, c.to < 0 ? std::nullopt : std::optional(std::string(1, char('a' + c.to))));
    }
}

TEST_F(TickTableTest, SpaceTicksAndReturnOpensTheSelectedRow) {
    coordinator.attach(list, value(rowsOf({"a", "b"})));
    // With nothing selected both keys are still taken, but they tick and open nothing.
    EXPECT_TRUE(coordinator.keyDown(Key::space, {}));
    EXPECT_TRUE(coordinator.keyDown(Key::returnKey, {}));
    EXPECT_TRUE(ticked.empty());
    EXPECT_TRUE(opened.empty());

    list.selectRow(1);
    coordinator.keyDown(Key::space, {});
    coordinator.keyDown(Key::returnKey, {});
    EXPECT_EQ(ticked, std::vector<std::string>{"b"});
    EXPECT_EQ(opened, std::vector<std::string>{"b"});
    coordinator.keyDown(Key::enter, {});
    EXPECT_EQ(opened, (std::vector<std::string>{"b", "b"}));
    // With command held the key is left to others and opens nothing.
    EXPECT_FALSE(coordinator.keyDown(Key::returnKey, {.command = true}));
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(TickTableTest, ADoubleClickOpensTheClickedRowOnly) {
    Table fixed = value(rowsOf({"a", "b"}));
    fixed.selects = false;  // opening does not need selecting
    coordinator.attach(list, fixed);
    // No row at all, the first index past the two rows, and one far past them.
    for (int row : {-1, 2, 5}) {
        list.clicked = row;
        coordinator.doubleClicked();
    }
    EXPECT_TRUE(opened.empty());
    list.clicked = 1;
    coordinator.doubleClicked();
    EXPECT_EQ(opened, std::vector<std::string>{"b"});
}

TEST_F(TickTableTest, ScrollsOnceToEachNewTarget) {
    Table shown = value(rowsOf({"a", "b", "c"}));
    shown.scrollTo = "c";
    coordinator.attach(list, shown);
    EXPECT_TRUE(list.scrolls.empty());  // building never scrolls

    coordinator.update(shown);
    coordinator.update(shown);
    EXPECT_EQ(list.scrolls, std::vector{2});
    Table none = value(rowsOf({"a", "b", "c"}));
    // A value without a target does not make the coordinator forget the last one, so "c" coming
    // back does not scroll again.
    coordinator.update(none);
    coordinator.update(shown);
    EXPECT_EQ(list.scrolls, std::vector{2});

    // A target without a row is tried again until it has one.
    Table later = value(rowsOf({"a", "b", "c"}));
    later.scrollTo = "d";
    coordinator.update(later);
    EXPECT_EQ(list.scrolls, std::vector{2});
    // Only the rows change; the target is still "d", which now has row 3.
    later.box = std::make_shared<Table::RowsBox>(Table::RowsBox{rowsOf({"a", "b", "c", "d"})});
    coordinator.update(later);
    EXPECT_EQ(list.scrolls, (std::vector{2, 3}));
}

TEST_F(TickTableTest, NothingHappensOnceTheListIsGone) {
    coordinator.attach(list, value(rowsOf({"a"})));
    // Selects a row first, so that the return key below would have something to open if the list
    // were still attached.
    list.selectRow(0);
    coordinator.detach();
    Table other = value(rowsOf({"x", "y"}));
    other.scrollTo = "y";
    coordinator.update(other);
    coordinator.keyDown(Key::returnKey, {});
    // The one reload is from attach; the update after detach reached nothing.
    EXPECT_EQ(list.reloads, 1);
    EXPECT_TRUE(list.scrolls.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(coordinator.selectedID(), std::nullopt);
}

}  // namespace
}  // namespace larkspur::ui
