#pragma once
// What a bulk bar shows: the one-line bar that acts on many rows of a list at once. In
// its tick form it counts the ticked rows (optionally with their size) and offers Tick
// All Shown and an untick button, enabled only while something is ticked; in its
// selection form it counts the selected rows and offers at most three actions, never
// tick buttons. The host's own controls (the trailing view) are the drawing layer's.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace larkspur::ui {

struct BulkBar {
    struct Action {
        std::string title;
        std::function<void()> run;
    };
    // Whether the untick button unticks everything or only the rows shown; it chooses the
    // button's title.
    enum class Untick { all, shown };

    // At most this many actions show in the selection form.
    static constexpr size_t maxActions = 3;

    std::string line;
    std::function<void()> tickAllShown;  // empty: no Tick All Shown button
    std::function<void()> untickAll;     // empty: no untick button
    bool canUntick = false;
    std::vector<Action> actions;
    std::string untickTitle;

    // The tick form: "2 of 7 ticked", or with a size "2 of 7 ticked, 1.2 MB".
    static BulkBar ticks(int64_t ticked, int64_t total, std::optional<std::string> size, Untick untick,
                         std::function<void()> tickAllShown, std::function<void()> untickAll);
    // The selection form: "3 selected" and the first three of `actions`.
    static BulkBar selection(int64_t selected, std::vector<Action> actions);
};

}  // namespace larkspur::ui
