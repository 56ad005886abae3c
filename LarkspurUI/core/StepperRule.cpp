/*
 * Computes the stepper's values, button states, field width and key directions without keeping any
 * state.
 */
#include "LarkspurUI/core/StepperRule.h"

#include <algorithm>
#include <limits>
#include <string>

namespace larkspur::ui::StepperRule {

// The upper bound is applied last, so it wins if the bounds are crossed.
int64_t limit(int64_t value, int64_t lower, int64_t upper) { return std::min(std::max(value, lower), upper); }

int64_t stepped(int64_t value, int64_t step, bool up, int64_t lower, int64_t upper) {
    int64_t sum = 0;
    const bool overflow = up ? __builtin_add_overflow(value, step, &sum) : __builtin_sub_overflow(value, step, &sum);
    if (overflow) {
        // The exact sum lies past the end of the 64-bit range on the side the step went.
        const bool positive = up ? step > 0 : step < 0;
        // On overflow the builtin leaves a wrapped sum, which limit would take to the wrong bound.
        // Stepping down by a negative step goes up, hence the test on both sign and direction.
        sum = positive ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return limit(sum, lower, upper);
}

bool canStepDown(int64_t value, int64_t lower) { return value > lower; }
bool canStepUp(int64_t value, int64_t upper) { return value < upper; }

double fieldWidth(int64_t upper) {
    const auto n = static_cast<double>(std::to_string(upper).size());
    // An upper bound of 1000 gives 4 x 9 + 8 = 44; up to three characters give 35.
    return std::max(n, 3.0) * 9 + 8;
}

std::optional<bool> arrowStep(Arrow arrow, bool typed) {
    switch (arrow) {
    case Arrow::up: return true;
    case Arrow::down: return false;
    // With a typed field, left and right are left to it, while up and down still step.
    case Arrow::right: return typed ? std::nullopt : std::optional(true);
    case Arrow::left: return typed ? std::nullopt : std::optional(false);
    }
    return std::nullopt;
}

}  // namespace larkspur::ui::StepperRule
