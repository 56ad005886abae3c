#pragma once
// The keys of a keyboard-driven list over a ListSelection: which arrow keys move the
// current row (and by how much) for the way the rows are laid out, select all and
// deselect all, Space ticking the current row, and which keys run the host's Return,
// Space and delete actions. Control stands where the family's other platform holds
// Command. The host draws the rows, handles the mouse and reads the selection back.
#include "LarkspurKit/ListSelection.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <variant>

namespace larkspur::ui {

// How the rows are arranged on screen.
namespace ListLayouts {
struct Grid {
    int64_t columns = 1;  // filled row by row
    bool operator==(const Grid&) const = default;
};
struct Column {
    bool operator==(const Column&) const = default;
};
struct Row {
    bool operator==(const Row&) const = default;
};
}  // namespace ListLayouts

using ListLayout = std::variant<ListLayouts::Grid, ListLayouts::Column, ListLayouts::Row>;
std::string_view caseName(const ListLayout& layout);

enum class ListKey {
    up,
    down,
    left,
    right,
    a,
    space,
    enter,           // Return
    deleteBackward,  // Backspace, or the character U+007F
    deleteForward,   // Delete
    escape,
    other,
};

struct ListKeyPress {
    ListKey key = ListKey::other;
    bool control = false;
    bool shift = false;
    bool repeat = false;  // an auto-repeat of a held key
};

// The host's optional actions: which of them are set.
struct ListActions {
    bool onReturn = false;
    bool onDelete = false;
    bool onSpace = false;
};

// What a key did: whether it is consumed (else it passes on to the next handler) and
// which of the host's actions it runs.
struct ListKeyOutcome {
    enum class Run { none, onReturn, onDelete, onSpace };
    bool handled = false;
    Run run = Run::none;

    bool operator==(const ListKeyOutcome&) const = default;
};

// The rows an arrow key moves by in `layout` (negative back, positive forward), or none
// when the layout ignores that key. Only the four arrow keys have a step.
std::optional<int64_t> arrowStep(ListKey key, const ListLayout& layout);

// Handles one key press on `selection`: moves, selects, ticks, or names the host action
// to run. Only the arrows, A and the delete keys act on auto-repeat; other repeats pass on.
template <class Row>
ListKeyOutcome handleListKey(ListSelection<Row>& selection, const ListKeyPress& press, const ListLayout& layout,
                             const std::function<bool(const Row&)>& tickable, const ListActions& actions) {
    using Run = ListKeyOutcome::Run;
    const auto runIf = [](bool set, Run run) { return set ? ListKeyOutcome{true, run} : ListKeyOutcome{}; };
    const bool repeats = press.key == ListKey::up || press.key == ListKey::down || press.key == ListKey::left ||
                         press.key == ListKey::right || press.key == ListKey::a ||
                         press.key == ListKey::deleteBackward || press.key == ListKey::deleteForward;
    if (press.repeat && !repeats) return {};

    switch (press.key) {
    case ListKey::up:
    case ListKey::down:
    case ListKey::left:
    case ListKey::right: {
        const auto step = arrowStep(press.key, layout);
        if (!step) return {};
        if (press.control)
            selection.moveToEnd(*step < 0, press.shift);
        else
            selection.move(*step, press.shift);
        return {true, Run::none};
    }
    case ListKey::a:
        if (!press.control) return {};
        if (press.shift)
            selection.selectNone();
        else
            selection.selectAll(tickable);
        return {true, Run::none};
    case ListKey::space:
        if (selection.kind == ListSelection<Row>::Kind::ticks && selection.current) {
            const Row row = *selection.current;
            if (tickable(row) || selection.selected.contains(row)) selection.toggle(row);
            return {true, Run::none};
        }
        return runIf(actions.onSpace, Run::onSpace);
    case ListKey::enter:
        return runIf(actions.onReturn, Run::onReturn);
    case ListKey::deleteBackward:
    case ListKey::deleteForward:
        return runIf(actions.onDelete, Run::onDelete);
    case ListKey::escape:
        if (selection.kind == ListSelection<Row>::Kind::highlight && selection.selected.size() > 1) {
            selection.selectNone();
            return {true, Run::none};
        }
        return {};
    case ListKey::other:
        return {};
    }
    return {};
}

}  // namespace larkspur::ui
