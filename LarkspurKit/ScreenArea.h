#pragma once
// The geometry of dragging out an area of the screen: the rectangle two drag points span,
// the flip between bottom-left and top-left coordinates, clipping to the displays, the
// smallest usable area and the size label shown while dragging. In points.
#include <optional>
#include <string>
#include <vector>

namespace larkspur::ScreenArea {

struct Point {
    double x = 0;
    double y = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// The rectangle between two drag points, dragged in any direction.
Rect rect(Point from, Point to);

// The same rectangle measured from the other edge of a space `height` high: y becomes
// height − (y + rect's height). Twice gives the rectangle back.
Rect flipped(const Rect& rect, double height);

// The smallest rectangle holding every overlap of `rect` with a display that has room
// (an overlap of zero width or height, a touching edge, counts as none); none when no
// display overlaps.
std::optional<Rect> clip(const Rect& rect, const std::vector<Rect>& screens);

// At least 4 by 4: a smaller drag is a click.
bool isUsable(const Rect& rect);

// "640 × 480": width and height to the nearest whole number, halves away from zero. A
// size that is not a finite number is written as 0.
std::string label(const Rect& rect);

}  // namespace larkspur::ScreenArea
