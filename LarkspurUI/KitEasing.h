#pragma once
// The kit's animations as Qt easing curves. A timed curve is its cubic Bézier; a spring is
// its unit step response (SpringResponse) stretched over its settling duration, so that a
// plain property animation of that length plays the spring.
#include "LarkspurUI/core/AnimSpec.h"

#include <QEasingCurve>

namespace larkspur::ui {

// The curve's Bézier as a BezierSpline easing.
QEasingCurve easingOf(const MotionSpec::Curve& curve);

// The spring's response as a custom easing. Only the five springs of the kit and the step
// dots' spring have one (a custom easing is a plain function); throws
// std::invalid_argument for any other.
QEasingCurve easingOf(const MotionSpec::Spring& spring);

// How long the animation plays, in whole milliseconds: a timing's duration, a spring's
// settling duration.
int millisecondsOf(const Animation& animation);

}  // namespace larkspur::ui
