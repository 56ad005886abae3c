/*
 * Computes the panel's position from plain frames and tells a focus-loss click from a fresh one.
 */
#include "LarkspurUI/core/MenuPanelRules.h"

#include <algorithm>
#include <utility>

namespace larkspur::ui::MenuPanelRules {

Placement place(const Frame& item, double width, double height, const Frame& visible) {
    double x = item.x + item.width / 2 - width / 2;
    x = std::max(x, visible.x + sideMargin);
    x = std::min(x, visible.x + visible.width - width - sideMargin);
    // With an item at y 0 and 24 high, the panel's top is 0 + 24 + 6 = 30.
    double top = item.y + item.height + itemGap;
    if (top + height > visible.y + visible.height) top = item.y - itemGap - height;
    top = std::max(top, visible.y);
    return {.frame = {.x = x, .y = top, .width = width, .height = height}, .top = top};
}

bool FocusLossClick::mayShow(double now) {
    // The stored close is cleared whatever the answer, so it can hold back one activation at most.
    const std::optional<double> closed = std::exchange(closedAt_, std::nullopt);
    return !closed || now < *closed || now - *closed > window;
}

}  // namespace larkspur::ui::MenuPanelRules
