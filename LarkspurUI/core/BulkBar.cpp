/*
 * Builds either form of the bar as a plain value, and each form marks the other's controls as
 * absent by leaving their callbacks or action list empty.
 */
#include "LarkspurUI/core/BulkBar.h"

#include "LarkspurKit/Copy.h"

namespace larkspur::ui {

BulkBar BulkBar::ticks(int64_t ticked, int64_t total, std::optional<std::string> size, Untick untick,
                       std::function<void()> tickAllShown, std::function<void()> untickAll) {
    // Without a size the shorter count is used; at 0 ticked the untick button stays but is
    // disabled.
    return {
        .line = size ? Copy::Ticks::count(ticked, total, *size) : Copy::Ticks::count(ticked, total),
        .tickAllShown = std::move(tickAllShown),
        .untickAll = std::move(untickAll),
        .canUntick = ticked > 0,
        .actions = {},
        .untickTitle = untick == Untick::shown ? Copy::Ticks::untickAllShown() : Copy::Ticks::untickAll(),
    };
}

BulkBar BulkBar::selection(int64_t selected, std::vector<Action> actions) {
    // Extra actions are cut from the end, so five given leave the first three.
    if (actions.size() > maxActions) actions.resize(maxActions);
    return {
        .line = Copy::Ticks::selected(selected),
        .tickAllShown = {},
        .untickAll = {},
        .canUntick = false,
        .actions = std::move(actions),
        .untickTitle = Copy::Ticks::untickAll(),
    };
}

}  // namespace larkspur::ui
