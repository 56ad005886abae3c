/*
 * Checks the integer stepper's rules with plain values and no control: stepping within a range,
 * when the buttons act, the width of the typed field and what the arrow keys do.
 */
#include "LarkspurUI/core/StepperRule.h"

#include <gtest/gtest.h>

#include <limits>

namespace larkspur::ui {
namespace {

constexpr int64_t most = std::numeric_limits<int64_t>::max();
constexpr int64_t least = std::numeric_limits<int64_t>::min();

TEST(StepperRule, StepsStayInsideTheRangeAndPastTheIntegersSaturate) {
    // The sum saturates at the ends of the integers and is then limited to the range. For example,
    // 120 - 5 = 115 is lowered to 100, and the largest value less 2, plus 100, stops at the
    // largest value and is lowered to 1000.
    const struct {
        const char* name;
        int64_t value, step;
        bool up;
        int64_t lower, upper, written;
    } cases[] = {
        {"plus near the top", 9, 3, true, 0, 10, 10},
        {"plus at the top", 10, 3, true, 0, 10, 10},
        {"minus from above the range", 120, 5, false, 0, 100, 100},
        {"minus from below the range", -20, 5, false, 0, 100, 0},
        {"a step wider than the range", 4, 50, false, 0, 10, 0},
        {"the largest value plus a step", most, 1, true, least, most, most},
        {"the smallest value minus a step", least, 7, false, least, most, least},
        {"a negative step the wrong way", least, -1, true, least, most, least},
        {"minus a negative step past the top", most - 1, -5, false, 0, most, most},
        {"past the integers, then the bound", most - 2, 100, true, 0, 1000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StepperRule::stepped(c.value, c.step, c.up, c.lower, c.upper), c.written);
    }
}

TEST(StepperRule, ButtonsActOnlyInsideTheBounds) {
    EXPECT_FALSE(StepperRule::canStepUp(10, 10));
    EXPECT_TRUE(StepperRule::canStepUp(9, 10));
    EXPECT_FALSE(StepperRule::canStepUp(120, 100));  // a value the caller set past the range
    // Each button looks at its own bound only, so a value above the range can still step down.
    EXPECT_TRUE(StepperRule::canStepDown(120, 100));
    EXPECT_FALSE(StepperRule::canStepDown(0, 0));
}

TEST(StepperRule, TheTypedFieldIsAsWideAsTheUpperBoundsCharacters) {
    // Three characters take 35 and five take 53, so each further one adds 9. Shorter numbers keep
    // the width of three.
    EXPECT_EQ(StepperRule::fieldWidth(100), 35);
    EXPECT_EQ(StepperRule::fieldWidth(10000), 53);
    EXPECT_EQ(StepperRule::fieldWidth(5), 35);
    EXPECT_EQ(StepperRule::fieldWidth(-1000), 53);  // the minus sign counts
}

TEST(StepperRule, TypedModeLeavesLeftAndRightToTheField) {
    using Arrow = StepperRule::Arrow;
    // True means up, false means down, and nullopt leaves the key to the text field.
    EXPECT_EQ(StepperRule::arrowStep(Arrow::left, false), false);
    EXPECT_EQ(StepperRule::arrowStep(Arrow::right, false), true);
    EXPECT_EQ(StepperRule::arrowStep(Arrow::left, true), std::nullopt);
    EXPECT_EQ(StepperRule::arrowStep(Arrow::right, true), std::nullopt);
    for (const bool typed : {false, true}) {
        EXPECT_EQ(StepperRule::arrowStep(Arrow::up, typed), true);
        EXPECT_EQ(StepperRule::arrowStep(Arrow::down, typed), false);
    }
}

}  // namespace
}  // namespace larkspur::ui
