/*
 * Computes the frame a window should take for its content's height, without touching a window.
 */
#include "LarkspurUI/core/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace larkspur::ui::WindowFit {

Frame flipped(const Frame& frame) {
    return {.x = frame.x, .y = -(frame.y + frame.height), .width = frame.width, .height = frame.height};
}

std::optional<Frame> fitHeight(const Frame& window, double contentHeight, bool resizable,
                               const std::optional<Frame>& visibleFrame) {
    // Written as a negated comparison so that NaN is turned away too.
    if (resizable || !(contentHeight > 0)) return std::nullopt;
    double target = std::ceil(contentHeight);
    if (visibleFrame) target = std::min(visibleFrame->height, target);
    if (std::abs(window.height - target) <= 0.5) return std::nullopt;
    // The top edge stays where it was.
    double y = window.y + (window.height - target);
    // A window at y 100, 400 high, growing to 601 would start at -101; on a screen starting at 0
    // it is raised to 0, so its top edge moves up.
    if (visibleFrame)
        y = std::min(std::max(y, visibleFrame->y), visibleFrame->y + visibleFrame->height - target);
    return Frame{.x = window.x, .y = y, .width = window.width, .height = target};
}

}  // namespace larkspur::ui::WindowFit
