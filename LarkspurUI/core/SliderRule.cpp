/*
 * Turns pointer positions into values and values into knob offsets. A drag goes through
 * dragCandidate, whose result still needs stepped to round and limit it.
 */
#include "LarkspurUI/core/SliderRule.h"

#include <cmath>

namespace larkspur::ui::SliderRule {

bool workable(double lower, double upper, double step) {
    // Written so that a NaN anywhere is not workable either.
    return step > 0 && lower < upper && std::isfinite(step);
}

std::optional<double> stepped(double candidate, double lower, double upper, double step) {
    if (!workable(lower, upper, step) || std::isnan(candidate)) return std::nullopt;
    // Rounding comes before limiting, so a bound that is no multiple stays reachable: with step 5
    // and range 0 to 12, 13 rounds to 15 and ends at 12.
    double value = step * std::round(candidate / step);  // std::round takes halves away from zero
    if (value < lower) value = lower;
    if (value > upper) value = upper;
    return value;
}

std::optional<double> dragCandidate(double pointer, double width, double lower, double upper) {
    if (!(width > knob) || !(lower < upper)) return std::nullopt;
    // With width 116 and range 0 to 10, a pointer at 58 gives 10 x 50 / 100 = 5.
    return lower + (upper - lower) * (pointer - knob / 2) / (width - knob);
}

double knobOffset(double value, double width, double lower, double upper) {
    if (!(width > knob) || !(lower < upper)) return 0;
    return (width - knob) * (value - lower) / (upper - lower);
}

}  // namespace larkspur::ui::SliderRule
