/*
 * Checks the arithmetic of two animations. A repeating stream gets its distance and duration from
 * the item size and gap, and its progress is cut into steps so that it redraws at a limited rate.
 * A flight moves a picture between two rectangles: its place, scale and opacity follow from a
 * progress value, and a small list holds the flights in the air.
 */
#include "LarkspurUI/core/DockFlight.h"
#include "LarkspurUI/core/FlowLoops.h"

#include <gtest/gtest.h>

#include <set>

namespace larkspur::ui {
namespace {

TEST(StreamLoop, MovesOnePeriodAtTwentyPointsASecondAndHasNoLoopWithoutAPeriod) {
    const auto loop = FlowLoops::streamLoop(8, 14);
    ASSERT_TRUE(loop);
    // One period is 8 + 14 = 22 points, which takes 1.1 s at 20 points a second. The movement is
    // negative, towards smaller coordinates.
    EXPECT_DOUBLE_EQ(loop->seconds, 1.1);
    EXPECT_EQ(loop->from, 0);
    EXPECT_EQ(loop->to, -22);
    EXPECT_DOUBLE_EQ(FlowLoops::streamLoop(3, 0)->seconds, 0.15);

    // The sum decides, not the sign of one value: these add up to 0, 0 and -1, none of which is a
    // distance to move.
    for (const auto& [size, gap] : {std::pair{0.0, 0.0}, {8.0, -8.0}, {-2.0, 1.0}}) {
        EXPECT_FALSE(FlowLoops::streamLoop(size, gap)) << size << " + " << gap;
    }
}

TEST(FrameSteps, NeverChangeMoreThanThirtyTimesASecond) {
    struct Case {
        double seconds;
        int steps;
    };
    // The count is seconds times thirty, never rounded up past the rate: 0.15 s would be 4.5 and
    // gives 4. Very short and empty loops still get one step.
    for (const Case& c : {Case{1.1, 33}, {3, 90}, {6, 180}, {0.15, 4}, {0.02, 1}, {0, 1}, {0.7, 21}}) {
        EXPECT_EQ(FlowLoops::frameSteps(c.seconds), c.steps) << c.seconds;
    }

    // Sampled every millisecond over a 1.1 s loop, the stepped value takes 33 values,
    // each held for a whole frame.
    const int steps = FlowLoops::frameSteps(1.1);
    std::set<double> seen;
    // Lies outside the range of stepped values, so the first sample counts as a change.
    double last = -1;
    int changes = 0;
    for (int ms = 0; ms < 1100; ++ms) {
        const double value = FlowLoops::stepped(ms / 1100.0, steps);
        if (value != last) ++changes;
        last = value;
        seen.insert(value);
    }
    // Together with the size of the set this shows that no value comes back later: 33 changes and
    // 33 different values.
    EXPECT_EQ(changes, 33);
    EXPECT_EQ(seen.size(), 33u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(FlowLoops::stepped(1, steps), 1);
    EXPECT_EQ(FlowLoops::stepped(-0.5, steps), 0);
    // Half of 33 steps is 16.5, and the value stays on step 16 until the next is reached.
    EXPECT_DOUBLE_EQ(FlowLoops::stepped(0.5, steps), 16.0 / 33);
}

// Builds the rectangle from its centre, because flight places are given as centres.
DockFlight::Rect centred(double x, double y, double side) { return {x - side / 2, y - side / 2, side, side}; }

TEST(DockFlight, FliesOnTheStraightLineShrinkingAndFading) {
    const DockFlight forward = DockFlight::make(centred(100, 100, 40), centred(500, 20, 40), "photo", false);
    DockFlight back = forward;
    // Only the flag differs. The rectangles stay as they are, so progress 0 is now at the second
    // one.
    back.back = true;
    struct Case {
        const DockFlight& flight;
        double t;
        FlightPlace place;
    };
    // Halfway, x is 100 + 400 / 2 = 300 and the scale 1 - 0.7 / 2 = 0.65. Opacity is still full
    // there, then 0.5 at 0.8 and 0 at the end. Beyond either end the position runs on along the
    // line, while scale and opacity stop at their limits.
    const Case cases[] = {
        {forward, 0, {100, 100, 1, 1}},     {forward, 0.5, {300, 60, 0.65, 1}},
        {forward, 0.8, {420, 36, 0.44, 0.5}}, {forward, 1, {500, 20, 0.3, 0}},
        // A spring's overshoot carries it past the target, no smaller and no fainter.
        {forward, 1.05, {520, 16, 0.3, 0}}, {forward, -0.1, {60, 108, 1, 1}},
        {back, 0, {500, 20, 0.3, 0}},        {back, 1, {100, 100, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.flight.back ? "back " : "forward ") << c.t);
        const FlightPlace place = flightPlace(c.flight, c.t);
        EXPECT_NEAR(place.x, c.place.x, 1e-9);
        EXPECT_NEAR(place.y, c.place.y, 1e-9);
        EXPECT_NEAR(place.scale, c.place.scale, 1e-9);
        EXPECT_NEAR(place.opacity, c.place.opacity, 1e-9);
    }
}

TEST(DockFlight, IsNeverEqualToAnotherFlightBetweenTheSamePlaces) {
    const DockFlight one = DockFlight::make(centred(0, 0, 10), centred(50, 50, 10), "a", false);
    const DockFlight two = DockFlight::make(centred(0, 0, 10), centred(50, 50, 10), "a", false);
    EXPECT_NE(one.id, two.id);
    // The length of a UUID in its usual text form.
    EXPECT_EQ(one.id.size(), 36u);
    EXPECT_NE(one, two);
    DockFlight same = one;
    EXPECT_EQ(same, one);
    // Equality looks at more than the id: the same flight with another tag counts as different.
    same.tag = "b";
    EXPECT_NE(same, one);
}

TEST(DockFlight, AppendingKeepsAtMostThreeInTheAirAndSkipsWhenAsked) {
    const auto flight = [] { return DockFlight::make(centred(0, 0, 10), centred(50, 50, 10), "", false); };
    const std::vector<DockFlight> two{flight(), flight()};
    const DockFlight third = flight();

    const auto three = appending(third, two, false);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three.back(), third);
    // With three in the air the newcomer is dropped and the running ones are kept, so no flight
    // vanishes midway.
    EXPECT_EQ(appending(flight(), three, false), three);
    EXPECT_EQ(appending(third, two, true), two);
    EXPECT_EQ(appending(third, {}, true), std::vector<DockFlight>{});
}

}  // namespace
}  // namespace larkspur::ui
