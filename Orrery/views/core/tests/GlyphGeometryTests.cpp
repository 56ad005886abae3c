/*
 * Checks how a cloud with a small turned block below it is scaled and placed in a rectangle. One
 * unit is a hundredth of the shorter side, counted from the top left corner, so the 100 by 100
 * square gives the design's own numbers and the other sizes follow from them. Empty and inverted
 * rectangles must shrink to a point.
 */
#include "Orrery/views/core/GlyphGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orrery::views::test {
namespace {

using namespace GlyphGeometry;

// The smallest box holding every piece of the cloud.
Box cloudBounds(const Pieces& glyph) {
    // Starts from the base and not from zero, so a glyph placed away from the origin is not
    // stretched back to it.
    double left = glyph.base.x, top = glyph.base.y;
    double right = glyph.base.x + glyph.base.width, bottom = glyph.base.y + glyph.base.height;
    for (const Box& puff : glyph.puffs) {
        left = std::min(left, puff.x);
        top = std::min(top, puff.y);
        right = std::max(right, puff.x + puff.width);
        bottom = std::max(bottom, puff.y + puff.height);
    }
    return {.x = left, .y = top, .width = right - left, .height = bottom - top};
}

TEST(GlyphGeometry, InASquareTheCloudAndTheTurnedBlockLandWhereTheDesignPutsThem) {
    const Pieces glyph = pieces({.x = 0, .y = 0, .width = 100, .height = 100});
    EXPECT_DOUBLE_EQ(glyph.unit, 1);
    EXPECT_EQ(cloudBounds(glyph), (Box{.x = 8, .y = 6, .width = 84, .height = 54}));

    const std::array<Point, 4> corners = blockCorners(glyph);
    // These are rounded to one decimal, hence the tolerance of 0.1 below.
    const std::array<Point, 4> expected{Point{35.6, 69.2}, Point{63.0, 63.4}, Point{68.4, 88.8}, Point{41.0, 94.6}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_NEAR(corners[i].x, expected[i].x, 0.1) << "corner " << i;
        EXPECT_NEAR(corners[i].y, expected[i].y, 0.1) << "corner " << i;
    }
    // The block stays clear of the cloud (which ends at 60) and inside the box.
    for (const Point& corner : corners) {
        EXPECT_GT(corner.y, 63);
        EXPECT_LT(corner.y, 95);
    }
    // Turned about its own centre, then moved 2 units right.
    const Point centre = turned(glyph, {50, 79});
    EXPECT_NEAR(centre.x, 52, 1e-9);
    EXPECT_NEAR(centre.y, 79, 1e-9);
}

TEST(GlyphGeometry, ARectangleThatIsNotSquareHangsTheGlyphFromItsTopLeftCorner) {
    const Pieces wide = pieces({.x = 0, .y = 0, .width = 200, .height = 100});
    EXPECT_DOUBLE_EQ(wide.unit, 1);
    EXPECT_EQ(cloudBounds(wide), (Box{.x = 8, .y = 6, .width = 84, .height = 54}));

    const Pieces moved = pieces({.x = 10, .y = 20, .width = 50, .height = 80});
    EXPECT_DOUBLE_EQ(moved.unit, 0.5);
    // Half a unit from the corner 10, 20: x is 10 + 8 / 2 = 14, y is 20 + 6 / 2 = 23, and 84 by 54
    // becomes 42 by 27.
    EXPECT_EQ(cloudBounds(moved), (Box{.x = 14, .y = 23, .width = 42, .height = 27}));
    EXPECT_NEAR(blockCorners(moved)[0].x, 10 + 35.6 / 2, 0.05);
    EXPECT_NEAR(blockCorners(moved)[0].y, 20 + 69.2 / 2, 0.05);
}

TEST(GlyphGeometry, AnEmptyOrInvertedRectangleGivesPiecesOfNoSize) {
    // For the negative width the unit must stop at 0 and not become -0.3.
    for (const Box& rect : {Box{}, Box{.x = 5, .y = 5, .width = 40, .height = 0}, Box{.width = -30, .height = 50}}) {
        const Pieces glyph = pieces(rect);
        EXPECT_EQ(glyph.unit, 0);
        EXPECT_EQ(cloudBounds(glyph).width, 0);
        EXPECT_EQ(cloudBounds(glyph).height, 0);
        for (const Point& corner : blockCorners(glyph)) EXPECT_EQ(corner, (Point{rect.x, rect.y}));
    }
}

}  // namespace
}  // namespace orrery::views::test
