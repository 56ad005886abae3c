#pragma once
// When the nightly activity may run. The slot asks for an interval of the larger of the
// tolerance and (the seconds from now until the date + the tolerance), with that
// tolerance; the activity runs at the start of that window, now + interval - tolerance:
// the date itself, or at once for a date that is not in the future.
#include "LarkspurKit/Date.h"

namespace orrery::NightlyWindow {

inline constexpr double tolerance = 900;

// Seconds: one hour ahead gives 3,600 + 900 = 4,500; a date in the past, 900.
double interval(larkspur::Date at, larkspur::Date now);

// The moment the activity runs.
larkspur::Date start(larkspur::Date at, larkspur::Date now);

}  // namespace orrery::NightlyWindow
