/*
 * Scales a fixed 100-unit drawing into a rectangle, then turns its block. pieces() computes the
 * unturned parts along with the pivot, angle and landing that turned() and blockCorners() need.
 */
#include "Orrery/views/core/GlyphGeometry.h"

#include <algorithm>
#include <cmath>

namespace orrery::views::GlyphGeometry {

// For a 50 x 80 rectangle at the origin u is 0.5, so the base lies at x 4, y 19 and is 42 wide.
// The pivot (50, 79) is the block's centre: 36 + 28 / 2 and 66 + 26 / 2.
Pieces pieces(const Box& rect) {
    // A rectangle turned inside out draws nothing, as an empty one does.
    const double u = std::max(0.0, std::min(rect.width, rect.height)) / 100;
    const double x0 = rect.x;
    const double y0 = rect.y;
    const auto box = [&](double x, double y, double w, double h) {
        return Box{.x = x0 + x * u, .y = y0 + y * u, .width = w * u, .height = h * u};
    };
    return Pieces{
        .unit = u,
        .puffs = {box(8, 20, 38, 38), box(27, 6, 48, 48), box(56, 24, 36, 36)},
        .base = box(8, 38, 84, 22),
        .baseRadius = 11 * u,
        .block = box(36, 66, 28, 26),
        .blockRadius = 4 * u,
        .pivot = {.x = x0 + 50 * u, .y = y0 + 79 * u},
        .angle = blockAngle,
        .landing = {.x = x0 + 52 * u, .y = y0 + 79 * u},
    };
}

Point turned(const Pieces& glyph, Point point) {
    const double dx = point.x - glyph.pivot.x;
    const double dy = point.y - glyph.pivot.y;
    const double c = std::cos(glyph.angle);
    const double s = std::sin(glyph.angle);
    // A plain rotation about the pivot, then a move to the landing, 2 units to the right.
    return {.x = glyph.landing.x + dx * c - dy * s, .y = glyph.landing.y + dx * s + dy * c};
}

std::array<Point, 4> blockCorners(const Pieces& glyph) {
    const Box& b = glyph.block;
    return {turned(glyph, {b.x, b.y}), turned(glyph, {b.x + b.width, b.y}),
            turned(glyph, {b.x + b.width, b.y + b.height}), turned(glyph, {b.x, b.y + b.height})};
}

}  // namespace orrery::views::GlyphGeometry
