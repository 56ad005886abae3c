/*
 * Pure functions on rectangles with no shared state. clip() cuts the dragged rectangle against
 * each display in turn and grows one box around the pieces, so its result can also cover a gap
 * between displays.
 */
#include "LarkspurKit/ScreenArea.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace larkspur::ScreenArea {
namespace {

constexpr double smallest = 4;

// The overlap of two rectangles; none when it has no area.
std::optional<Rect> overlap(const Rect& a, const Rect& b) {
    // The min and max over both ends find the true edges even when a width or height is negative.
    const double left = std::max(std::min(a.x, a.x + a.width), std::min(b.x, b.x + b.width));
    const double right = std::min(std::max(a.x, a.x + a.width), std::max(b.x, b.x + b.width));
    const double bottom = std::max(std::min(a.y, a.y + a.height), std::min(b.y, b.y + b.height));
    const double top = std::min(std::max(a.y, a.y + a.height), std::max(b.y, b.y + b.height));
    // Negated, so that a NaN edge reaching this test fails it and counts as no overlap.
    if (!(right > left && top > bottom)) return std::nullopt;
    return Rect{.x = left, .y = bottom, .width = right - left, .height = top - bottom};
}

// Takes x and y as the low edges, which holds for the pieces overlap() returns.
Rect bounding(const Rect& a, const Rect& b) {
    const double left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width), top = std::max(a.y + a.height, b.y + b.height);
    return Rect{.x = left, .y = bottom, .width = right - left, .height = top - bottom};
}

// A whole number in decimal, without going through an integer type (which a huge value
// would overflow); "-0" is written as "0".
std::string whole(double value) {
    if (!std::isfinite(value)) return "0";
    // Adding 0.0 turns negative zero into plain zero: -0.3 rounds to -0.0, which would print with
    // a sign.
    return fmt::format("{:.0f}", std::round(value) + 0.0);
}

}  // namespace

Rect rect(Point from, Point to) {
    return Rect{.x = std::min(from.x, to.x),
                .y = std::min(from.y, to.y),
                .width = std::abs(from.x - to.x),
                .height = std::abs(from.y - to.y)};
}

Rect flipped(const Rect& rect, double height) {
    Rect out = rect;
    // With height 100, a rectangle at y 10 and 20 high moves to 100 - 30 = 70, and back to 100 -
    // 90 = 10.
    out.y = height - (rect.y + rect.height);
    return out;
}

std::optional<Rect> clip(const Rect& rect, const std::vector<Rect>& screens) {
    std::optional<Rect> out;
    for (const Rect& screen : screens) {
        // Displays spanning x 0 to 100 and 200 to 300 cut a drag from 50 to 250 into 50 to 100 and
        // 200 to 250; the box is 50 to 250.
        if (const auto piece = overlap(rect, screen)) out = out ? bounding(*out, *piece) : *piece;
    }
    return out;
}

bool isUsable(const Rect& rect) { return rect.width >= smallest && rect.height >= smallest; }

std::string label(const Rect& rect) { return whole(rect.width) + " \u00d7 " + whole(rect.height); }

}  // namespace larkspur::ScreenArea
