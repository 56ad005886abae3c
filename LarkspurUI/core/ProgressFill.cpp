/*
 * Limits a progress value and scales it to a track: 200 wide and 6 tall, 0.01 gives 6, not 2.
 */
#include "LarkspurUI/core/ProgressFill.h"

#include <algorithm>
#include <cmath>

namespace larkspur::ui::ProgressFill {

double fraction(double value) {
    if (std::isnan(value) || value <= 0) return 0;
    if (value > 1) return 1;
    return value;
}

double width(double trackWidth, double value, double height) {
    return std::max(height, trackWidth * fraction(value));
}

}  // namespace larkspur::ui::ProgressFill
