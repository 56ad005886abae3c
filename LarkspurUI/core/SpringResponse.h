#pragma once
// How a spring of the kit moves: the unit step response of a damped oscillator of mass 1
// with the spring's stiffness and damping coefficient, starting at rest at 0 and heading
// for 1. Underdamped springs (damping below 1) overshoot 1 before they settle.
#include "LarkspurKit/MotionSpec.h"

namespace larkspur::ui::SpringResponse {

// How far the spring has gone at `seconds` (0 at 0, tending to 1); 0 before 0.
// Throws std::invalid_argument for a response or damping of 0 or less (such a spring
// never settles).
double at(const MotionSpec::Spring& spring, double seconds);

// The last time the response is farther than 0.001 from 1, in seconds.
// Throws as `at` does.
double settlingDuration(const MotionSpec::Spring& spring);

}  // namespace larkspur::ui::SpringResponse
