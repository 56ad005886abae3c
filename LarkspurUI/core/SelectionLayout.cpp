/*
 * Computes overlay rectangles by plain arithmetic, without state. Global rectangles are first
 * shifted into the overlay's coordinates, and the other functions work from those. Both pills are
 * placed at their ideal spot, then pushed inside the bounds by one shared helper.
 */
#include "LarkspurUI/core/SelectionLayout.h"

#include <algorithm>

namespace larkspur::ui::SelectionLayout {
namespace {

constexpr double margin = 8;

// `pill` moved the least to lie `margin` inside the bounds; the right and top edges win
// when the bounds are too small for it.
Rect heldInside(Rect pill, const Rect& bounds) {
    // The upper limit is applied last: a pill 120 wide in bounds from 0 to 100 gets x = -28 and
    // still ends at 92.
    pill.x = std::min(std::max(pill.x, bounds.x + margin), bounds.x + bounds.width - pill.width - margin);
    pill.y = std::min(std::max(pill.y, bounds.y + margin), bounds.y + bounds.height - pill.height - margin);
    return pill;
}

}  // namespace

Rect inView(const Rect& global, const Rect& frame) {
    return Rect{.x = global.x - frame.x, .y = global.y - frame.y, .width = global.width, .height = global.height};
}

std::optional<Rect> hole(const Rect& bounds, const std::optional<Rect>& selection) {
    if (!selection) return std::nullopt;
    return ScreenArea::clip(*selection, {bounds});
}

Rect frame(const Rect& selection) {
    return Rect{.x = selection.x - 0.5,
                .y = selection.y - 0.5,
                .width = selection.width + 1,
                .height = selection.height + 1};
}

Rect labelPill(const Rect& selection, Size text, const Rect& bounds) {
    // With the selection at y 100 and text 14 high, the pill spans 70 to 92. Near the bottom edge
    // it is pushed up and may cover the selection.
    const Rect pill{.x = selection.x + selection.width - text.width - 16,
                    .y = selection.y - text.height - 16,
                    .width = text.width + 16,
                    .height = text.height + 8};
    return heldInside(pill, bounds);
}

Rect hintPill(Size text, const Rect& bounds) {
    const Rect pill{.x = bounds.x + bounds.width / 2 - text.width / 2 - 16,
                    .y = bounds.y + bounds.height / 2 - text.height / 2 - 9,
                    .width = text.width + 32,
                    .height = text.height + 18};
    return heldInside(pill, bounds);
}

}  // namespace larkspur::ui::SelectionLayout
