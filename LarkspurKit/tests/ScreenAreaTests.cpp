/*
 * Pins the arithmetic for a dragged screen area: building it from two corners, flipping it
 * vertically, clipping it to screens, judging its size and labelling it. A Rect lists x, y, width
 * and height.
 */
#include "LarkspurKit/ScreenArea.h"

#include <gtest/gtest.h>

#include <limits>

namespace larkspur {
namespace {

using ScreenArea::Rect;

TEST(ScreenArea, ADragSpansARectangleInAnyDirection) {
    EXPECT_EQ(ScreenArea::rect({300, 200}, {100, 50}), (Rect{100, 50, 200, 150}));
    EXPECT_EQ(ScreenArea::rect({100, 50}, {300, 200}), (Rect{100, 50, 200, 150}));
}

TEST(ScreenArea, FlippingTwiceGivesTheRectangleBack) {
    const Rect area{10, 20, 30, 40};
    // The new y is 1080 - 20 - 40 = 1020.
    EXPECT_EQ(ScreenArea::flipped(area, 1080), (Rect{10, 1020, 30, 40}));
    EXPECT_EQ(ScreenArea::flipped(ScreenArea::flipped(area, 1080), 1080), area);
}

TEST(ScreenArea, ClipsToTheBoundsOfTheOverlaps) {
    const Rect left{0, 0, 1000, 800}, right{1000, 0, 800, 600};
    // The overlaps are 900..1000 by 500..800 on the left and 1000..1200 by 500..600 on the right.
    // Their common bounds are 300 by 300, which includes a corner on neither screen.
    EXPECT_EQ(ScreenArea::clip({900, 500, 300, 400}, {left, right}), (Rect{900, 500, 300, 300}));
    EXPECT_EQ(ScreenArea::clip({-50, -50, 100, 100}, {left}), (Rect{0, 0, 50, 50}));
    EXPECT_EQ(ScreenArea::clip({2000, 0, 10, 10}, {left, right}), std::nullopt);
    EXPECT_EQ(ScreenArea::clip({1800, 0, 10, 10}, {right}), std::nullopt) << "touching an edge";
    EXPECT_EQ(ScreenArea::clip({0, 0, 10, 10}, {}), std::nullopt);
}

TEST(ScreenArea, UsableFromFourByFour) {
    EXPECT_FALSE(ScreenArea::isUsable({0, 0, 3.9, 100}));
    EXPECT_FALSE(ScreenArea::isUsable({0, 0, 100, 3.9}));
    EXPECT_TRUE(ScreenArea::isUsable({0, 0, 4, 4}));
}

TEST(ScreenArea, LabelsTheSizeInWholePoints) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ScreenArea::label({0, 0, 639.5, 480.4}), "640 \u00d7 480");
    // Halves round away from zero.
    EXPECT_EQ(ScreenArea::label({0, 0, 2.5, -2.5}), "3 \u00d7 -3");
    // -0.4 must not print as "-0", and 1e20 is beyond a 64-bit integer.
    EXPECT_EQ(ScreenArea::label({0, 0, -0.4, 1e20}), "0 \u00d7 100000000000000000000");
    EXPECT_EQ(ScreenArea::label({0, 0, nan, inf}), "0 \u00d7 0");
}

}  // namespace
}  // namespace larkspur
