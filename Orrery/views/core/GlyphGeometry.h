#pragma once
// The application's glyph as arithmetic on a rectangle: a cloud above a small block (the
// drive) turned about its own centre. The design box is 100 x 100 units fitted to the
// rectangle's shorter side, hung from its top-left corner (not centred), with y growing
// downwards. The views turn these pieces into a path; nothing here draws.
#include <array>

namespace orrery::views::GlyphGeometry {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// The glyph's pieces in a rectangle.
struct Pieces {
    double unit = 0;                 // min(width, height) / 100
    std::array<Box, 3> puffs{};      // the cloud's three circles, as their bounding boxes
    Box base;                        // the cloud's flat base, a rounded rectangle
    double baseRadius = 0;
    Box block;                       // the drive before it is turned
    double blockRadius = 0;
    // The block is moved so that `pivot` lies at the origin, turned by `angle` radians
    // (negative: with y pointing down, its right side rises), then moved so that the origin
    // lies at `landing`: `shift` units right of where it was drawn.
    Point pivot;
    double angle = 0;
    Point landing;
};

inline constexpr double blockAngle = -0.21;

Pieces pieces(const Box& rect);

// Where `point` lands after the block's turn.
Point turned(const Pieces& glyph, Point point);

// The block's four corners, before rounding, after its turn: top left, top right, bottom
// right, bottom left as drawn.
std::array<Point, 4> blockCorners(const Pieces& glyph);

}  // namespace orrery::views::GlyphGeometry
