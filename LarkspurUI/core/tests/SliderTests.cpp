#include "LarkspurUI/core/SliderRule.h"
#include "LarkspurUI/core/StepDotsLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace larkspur::ui {
namespace {

TEST(SliderRule, WritesTheNearestMultipleOfTheStepInsideTheRange) {
    const struct {
        double candidate, lower, upper, step, written;
    } cases[] = {
        {5, 0, 10, 3, 6},      // a drag to the middle
        {10, 0, 10, 3, 9},     // the right end: 9 is inside the range, so it stays
        {12, 0, 10, 3, 10},    // 9 plus a step, lowered to the upper bound
        {-3, 0, 10, 3, 0},     // 0 minus a step: the left arrow at the lower bound stays
        {0.61, 1, 10, 2, 1},   // 0, raised to the lower bound
        {1, 1, 10, 2, 2},      // multiples count from 0, and a half rounds away from it
        {-1, -10, 10, 2, -2},  // away from zero below it too
        {4.5, 0, 10, 0.5, 4.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.candidate << " in " << c.lower << "..." << c.upper << " by " << c.step);
        EXPECT_EQ(SliderRule::stepped(c.candidate, c.lower, c.upper, c.step), c.written);
    }
}

TEST(SliderRule, InputsItCannotWorkWithWriteNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double lower, upper, step;
    } cases[] = {{0, 10, 0}, {0, 10, -1}, {0, 10, nan}, {5, 5, 1}, {10, 0, 1}, {nan, 10, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lower << "..." << c.upper << " by " << c.step);
        EXPECT_EQ(SliderRule::stepped(4, c.lower, c.upper, c.step), std::nullopt);
    }
    EXPECT_EQ(SliderRule::stepped(nan, 0, 10, 1), std::nullopt);
}

TEST(SliderRule, TheKnobFollowsTheValueAndTheDragFollowsThePointer) {
    // A 116 wide control has a 100 long run for the knob's left edge.
    EXPECT_EQ(SliderRule::knobOffset(5, 116, 0, 10), 50);
    EXPECT_EQ(SliderRule::knobOffset(15, 116, 0, 10), 150);  // not limited to the track
    EXPECT_EQ(SliderRule::knobOffset(-5, 116, 0, 10), -50);
    EXPECT_EQ(SliderRule::dragCandidate(58, 116, 0, 10), 5);
    EXPECT_EQ(SliderRule::dragCandidate(108, 116, 0, 10), 10);
    EXPECT_DOUBLE_EQ(*SliderRule::dragCandidate(0, 116, 0, 10), -0.8);
    // Through the step rule: the middle writes 6, the right end 9.
    EXPECT_EQ(SliderRule::stepped(*SliderRule::dragCandidate(58, 116, 0, 10), 0, 10, 3), 6);
    EXPECT_EQ(SliderRule::stepped(*SliderRule::dragCandidate(108, 116, 0, 10), 0, 10, 3), 9);

    // No wider than the knob, or equal bounds: the knob at the leading edge, no drag.
    for (const double width : {0.0, 10.0, 16.0}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(SliderRule::knobOffset(5, width, 0, 10), 0);
        EXPECT_EQ(SliderRule::dragCandidate(8, width, 0, 10), std::nullopt);
    }
    EXPECT_EQ(SliderRule::knobOffset(5, 116, 5, 5), 0);
    EXPECT_EQ(SliderRule::dragCandidate(58, 116, 5, 5), std::nullopt);
}

TEST(StepDotsLayout, ThePillMarksTheCurrentStepBetweenPastAndLaterDots) {
    using Fill = StepDotsLayout::Fill;
    using Dot = StepDotsLayout::Dot;
    EXPECT_EQ(StepDotsLayout::dots(4, 1), (std::vector<Dot>{{.x = 0, .width = 7, .fill = Fill::secondary},
                                                             {.x = 13, .width = 22, .fill = Fill::accent},
                                                             {.x = 41, .width = 7, .fill = Fill::washHover},
                                                             {.x = 54, .width = 7, .fill = Fill::washHover}}));
    EXPECT_EQ(StepDotsLayout::width(4, 1), 61);

    // Past the last step: every dot is past and there is no pill.
    const auto done = StepDotsLayout::dots(3, 3);
    ASSERT_EQ(done.size(), 3u);
    for (const Dot& dot : done) {
        EXPECT_EQ(dot.fill, Fill::secondary);
        EXPECT_EQ(dot.width, 7);
    }
    EXPECT_EQ(StepDotsLayout::width(3, 3), 33);

    EXPECT_TRUE(StepDotsLayout::dots(0, 0).empty());
    EXPECT_TRUE(StepDotsLayout::dots(-2, 0).empty());
    EXPECT_EQ(StepDotsLayout::width(0, 0), 0);
}

TEST(StepDotsLayout, SpeaksTheOneBasedStepEvenWithoutDots) {
    EXPECT_EQ(StepDotsLayout::label(5, 1), "Step 2 of 5");
    EXPECT_EQ(StepDotsLayout::label(0, 0), "Step 1 of 0");
    EXPECT_EQ(StepDotsLayout::label(-3, 0), "Step 1 of 0");
}

TEST(StepDotsLayout, ChangesWithASpringExceptUnderReducedMotion) {
    EXPECT_EQ(StepDotsLayout::animation(false), AnimSpec(MotionSpec::Spring{.response = 0.4, .damping = 0.8}));
    EXPECT_EQ(StepDotsLayout::animation(true), std::nullopt);
}

}  // namespace
}  // namespace larkspur::ui
