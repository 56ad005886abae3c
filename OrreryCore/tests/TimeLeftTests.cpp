/*
 * Checks an estimate of the seconds left, worked out from the average pace since an anchor. The
 * first estimate call sets the anchor and gives nothing, so the tests make it before the ones that
 * expect a time.
 */
#include "OrreryCore/run/TimeLeft.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orrery;

namespace {

const Date start{1000};

TEST(TimeLeft, EstimatesFromTheAverageSinceTheAnchor) {
    TimeLeft clock;
    EXPECT_EQ(clock.estimate(10, 100, start), std::nullopt);
    EXPECT_EQ(clock.anchor, (TimeLeft::Anchor{.at = start, .done = 10}));
    // Progress is there already; what is missing is the full 30 s since the anchor.
    EXPECT_EQ(clock.estimate(40, 100, start.adding(29.9)), std::nullopt);
    // 30 items in 30 s: one a second, 60 to go.
    EXPECT_EQ(clock.estimate(40, 100, start.adding(30)), 60.0);
    // The pace stays the average since the anchor: 70 in 60 s.
    EXPECT_DOUBLE_EQ(*clock.estimate(80, 100, start.adding(60)), 20 / (70 / 60.0));
    EXPECT_EQ(clock.anchor, (TimeLeft::Anchor{.at = start, .done = 10}));
}

TEST(TimeLeft, NothingWithoutProgressOrWorkLeft) {
    TimeLeft clock;
    clock.estimate(10, 100, start);
    EXPECT_EQ(clock.estimate(10, 100, start.adding(45)), std::nullopt);
    // A count below the anchor's 10 is no progress either.
    EXPECT_EQ(clock.estimate(5, 100, start.adding(45)), std::nullopt);
    EXPECT_EQ(clock.estimate(100, 100, start.adding(45)), std::nullopt);
    EXPECT_EQ(clock.estimate(120, 100, start.adding(45)), std::nullopt);
    // Extreme counts neither overflow nor give a false answer.
    EXPECT_EQ(clock.estimate(std::numeric_limits<int64_t>::min(), 100, start.adding(45)), std::nullopt);
    ASSERT_TRUE(clock.estimate(11, std::numeric_limits<int64_t>::max(), start.adding(45)));
}

TEST(TimeLeft, ResetStartsAgain) {
    TimeLeft clock;
    clock.estimate(10, 100, start);
    clock.reset();
    EXPECT_EQ(clock.anchor, std::nullopt);
    // With the old anchor 100 s would be enough for an answer; the empty one shows that reset
    // dropped it.
    EXPECT_EQ(clock.estimate(50, 100, start.adding(100)), std::nullopt);
    EXPECT_EQ(clock.anchor, (TimeLeft::Anchor{.at = start.adding(100), .done = 50}));
    // 10 items in 30 s leave 40 at 3 s apiece.
    EXPECT_EQ(clock.estimate(60, 100, start.adding(130)), 120.0);
}

}  // namespace
