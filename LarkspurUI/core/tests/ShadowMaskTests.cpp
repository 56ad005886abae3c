#include "LarkspurUI/core/ShadowMask.h"

#include <gtest/gtest.h>

#include <vector>

namespace larkspur::ui {
namespace {

TEST(ShadowMask, ASharpRectangleIsItsShape) {
    const auto mask = ShadowMask::make(4, 3, 0, 0);
    ASSERT_EQ(mask.margin, 0);
    ASSERT_EQ(mask.width, 4);
    ASSERT_EQ(mask.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(mask.at(x, y), 255) << x << "," << y;
}

TEST(ShadowMask, TheBlurFadesOutInsideTheMarginAndKeepsTheMiddleSolid) {
    const auto mask = ShadowMask::make(60, 40, 8, 8);
    EXPECT_EQ(mask.margin, 12);  // three standard deviations of blur / 2
    EXPECT_EQ(mask.width, 84);
    EXPECT_EQ(mask.height, 64);
    EXPECT_LE(mask.at(0, 0), 1);
    EXPECT_LE(mask.at(0, mask.height / 2), 2);
    EXPECT_EQ(mask.at(mask.width / 2, mask.height / 2), 255);
    // Half covered at the shape's straight edge (between the pixels either side of it),
    // by the symmetry of the blur.
    EXPECT_NEAR((mask.at(mask.margin - 1, 32) + mask.at(mask.margin, 32)) / 2.0, 127.5, 2);
    // Symmetric left to right.
    for (int x = 0; x < mask.width; ++x) EXPECT_EQ(mask.at(x, 20), mask.at(mask.width - 1 - x, 20));
}

TEST(ShadowMask, RoundedCornersAreCutAndOversizedRadiiAreLimited) {
    const auto rounded = ShadowMask::make(20, 20, 6, 0);
    EXPECT_EQ(rounded.at(0, 0), 0);
    EXPECT_EQ(rounded.at(10, 0), 255);
    const auto pill = ShadowMask::make(40, 10, 100, 0);  // a capsule: radius 5
    EXPECT_EQ(pill.at(0, 0), 0);
    EXPECT_EQ(pill.at(20, 0), 255);
    EXPECT_GT(pill.at(0, 5), 100);
}

TEST(ShadowMask, AnEmptyShapeGivesAnEmptyOrClearMask) {
    EXPECT_TRUE(ShadowMask::make(0, 0, 0, 0).alpha.empty());
    const auto blurred = ShadowMask::make(-3, 0, 4, 4);
    EXPECT_EQ(blurred.width, 2 * blurred.margin);
    for (uint8_t value : blurred.alpha) EXPECT_EQ(value, 0);
}

TEST(ShadowMask, AnyShapeBlursAsARectangleDoes) {
    // A full rectangle given as its coverage casts the rectangle's own shadow.
    const auto rectangle = ShadowMask::make(12, 7, 0, 6);
    const auto given = ShadowMask::blurred(std::vector<double>(12 * 7, 1.0), 12, 7, 6);
    EXPECT_EQ(given.margin, rectangle.margin);
    EXPECT_EQ(given.width, rectangle.width);
    EXPECT_EQ(given.alpha, rectangle.alpha);
    // A single covered pixel spreads around itself, symmetrically.
    std::vector<double> dot(9 * 9, 0.0);
    dot[4 * 9 + 4] = 1;
    const auto spread = ShadowMask::blurred(dot, 9, 9, 4);
    const int centre = spread.margin + 4;
    EXPECT_GT(spread.at(centre, centre), spread.at(centre + 1, centre));
    EXPECT_GT(spread.at(centre + 1, centre), 0);
    EXPECT_EQ(spread.at(centre + 1, centre), spread.at(centre - 1, centre));
    EXPECT_EQ(spread.at(centre, centre + 2), spread.at(centre, centre - 2));
}

}  // namespace
}  // namespace larkspur::ui
