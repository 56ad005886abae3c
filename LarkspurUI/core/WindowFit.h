#pragma once
// How a glass window follows the height of its content. The rule works in screen
// coordinates whose y axis points up, with a frame's (x, y) at its bottom-left corner;
// Qt's windows measure y downwards from the top, so the Qt side flips frames on the way
// in and out (flipped()).
#include <optional>

namespace larkspur::ui {

struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Frame&) const = default;
};

namespace WindowFit {

// The frame in the other vertical orientation: y-down (top-left origin) to y-up
// (bottom-left origin) and back. Only differences and comparisons matter to the rule, so
// any fixed reference line serves; this one mirrors around y = 0.
Frame flipped(const Frame& frame);

// The window frame that shows content `contentHeight` points high, or none when the
// window stays as it is: a resizable window never fits, nor does content that reports no
// height; a change of half a point or less is ignored. The window keeps its top edge and
// is kept inside `visibleFrame` (bottom first, then top), whose height also caps the
// target height; with no screen there is no limit.
std::optional<Frame> fitHeight(const Frame& window, double contentHeight, bool resizable,
                               const std::optional<Frame>& visibleFrame);

}  // namespace WindowFit
}  // namespace larkspur::ui
