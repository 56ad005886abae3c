/*
 * Checks the rules behind small state marks: the geometry of a check mark, the line and font sizes
 * of a state symbol, when the check is drawn in, and how items of a list arrive. The geometry,
 * size and arrival rules are pure functions tested against tables. The face tracker is the one
 * with memory: it compares each face shown with the one before, so its cases are sequences and
 * need a new tracker each.
 */
#include "LarkspurUI/core/Arrival.h"
#include "LarkspurUI/core/CheckGeometry.h"
#include "LarkspurUI/core/StateSymbolRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace larkspur::ui {
namespace {

TEST(CheckGeometry, ADiscOfTheShorterSideCentredWithAStrokeThatNeverGetsThinnerThanOneAndAHalf) {
    // The side is the shorter dimension, and the offsets split what is left: 40 × 20 gives side 20
    // and x = (40 - 20) / 2 = 10. The line is a tenth of the side but at least 1.5, so side 16
    // gives 1.6 while side 10 would give 1 and is raised to 1.5.
    const struct {
        double width, height;
        double x, y, side, lineWidth;
    } cases[] = {
        {16, 16, 0, 0, 16, 1.6},
        {10, 10, 0, 0, 10, 1.5},
        {40, 20, 10, 0, 20, 2},  // wider than tall: a square of the height, centred
        {20, 30, 0, 5, 20, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const CheckGeometry check = checkGeometry(c.width, c.height);
        EXPECT_DOUBLE_EQ(check.x, c.x);
        EXPECT_DOUBLE_EQ(check.y, c.y);
        EXPECT_DOUBLE_EQ(check.side, c.side);
        EXPECT_DOUBLE_EQ(check.lineWidth, c.lineWidth);
    }
}

TEST(CheckGeometry, TheStrokeGoesDownToItsCornerThenUpToTheRightInYDownCoordinates) {
    const CheckGeometry check = checkGeometry(100, 100);
    // On a side of 100 the points read as percentages. The second has the largest y, which is the
    // lowest point when y grows downwards.
    const CheckGeometry::Point expected[] = {{29, 48}, {44, 63}, {72, 35}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(check.stroke[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(check.stroke[i].y, expected[i].y, 1e-9) << i;
    }
    // Both parts run at 45 degrees, by 15 and then by 28 in each direction, so each is its step
    // times √2 long.
    EXPECT_NEAR(check.length, (15 + 28) * std::numbers::sqrt2, 1e-9);
}

TEST(StateSymbolRules, RingLinesAndCountFonts) {
    const struct {
        // Sizes 12 and 16 share the minimum line of 1.5; 24 is large enough for 2.
        double size, line;
    } lines[] = {{12, 1.5}, {16, 1.5}, {24, 2}};
    for (const auto& c : lines) EXPECT_DOUBLE_EQ(StateSymbolRules::lineWidth(c.size), c.line) << c.size;

    const struct {
        // At size 16 the font is 8 for one digit and 6.4 from 10 up. A negative count takes the
        // larger font as well, so the test is on the value and not on the number of characters.
        int64_t count;
        double font;
    } fonts[] = {{9, 8}, {10, 6.4}, {-3, 8}, {0, 8}, {123, 6.4}};
    for (const auto& c : fonts) EXPECT_DOUBLE_EQ(StateSymbolRules::countFontSize(c.count, 16), c.font) << c.count;
}

TEST(FaceTracker, DrawsTheCheckInOnlyWhenASymbolOnScreenTurnsToDone) {
    using F = StateFace;
    // The answer belongs to the latest real change of face. A first face has nothing to change
    // from, so a symbol created as done is not drawn in; showing done again changes nothing and
    // keeps the answer true; moving on to another face clears it.
    const struct {
        const char* name;
        std::vector<StateFace> faces;
        bool drawDone;
    } cases[] = {
        {"working then done", {F::working(), F::done()}, true},
        {"done, waiting, done again", {F::done(), F::waiting(), F::done()}, true},
        {"created as done", {F::done()}, false},
        {"done shown again", {F::working(), F::done(), F::done()}, true},
        {"done then another face", {F::working(), F::done(), F::found(3)}, false},
        {"found counts that differ", {F::found(2), F::found(3)}, false},
    };
    for (const auto& c : cases) {
        FaceTracker tracker;
        for (const StateFace& face : c.faces) tracker.show(face);
        EXPECT_EQ(tracker.drawDone(), c.drawDone) << c.name;
    }
}

TEST(FaceTracker, ReportsAChangeOnlyForADifferentFace) {
    FaceTracker tracker;
    // The first face counts as a change, although nothing was shown before it.
    EXPECT_TRUE(tracker.show(StateFace::found(2)));
    EXPECT_FALSE(tracker.show(StateFace::found(2)));
    // The count is part of the face, so a different number is a different face.
    EXPECT_TRUE(tracker.show(StateFace::found(3)));
    EXPECT_TRUE(tracker.show(StateFace::off()));
    EXPECT_EQ(tracker.face(), StateFace::off());
}

TEST(Arrival, LaterItemsStartLaterAndReducedMotionOnlyFadesAtOnce) {
    const struct {
        // Each index adds 0.03 s up to index 6, so 3 waits 0.09 s and 9 waits the same 0.18 s as
        // 6. Negative indexes wait as little as 0.
        int64_t index;
        double delay;
    } cases[] = {{-2, 0}, {0, 0}, {3, 0.09}, {6, 0.18}, {9, 0.18}};
    for (const auto& c : cases) {
        const Arrival plain = arrival(c.index, false);
        EXPECT_NEAR(plain.delay, c.delay, 1e-12) << c.index;
        EXPECT_EQ(plain.rise, 8);
        EXPECT_EQ(plain.animation, AnimSpec(MotionSpec::enter));

        // With reduced motion the index no longer matters: no item waits or rises, and what
        // remains is a short ease.
        const Arrival reduced = arrival(c.index, true);
        EXPECT_EQ(reduced.delay, 0) << c.index;
        EXPECT_EQ(reduced.rise, 0);
        EXPECT_EQ(reduced.animation, AnimSpec(MotionSpec::Timing{.duration = 0.15, .curve = MotionSpec::Curve::easeInOut()}));
    }
}

}  // namespace
}  // namespace larkspur::ui
