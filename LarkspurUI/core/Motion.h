#pragma once
// The kit's presets turned into animations, and the one rule by which every animated
// piece honours reduced motion: under reduce a timing becomes easeInOut of at most 0.15 s
// and a spring 0.15 s easeInOut, except the long card transition (`count`) and the
// progress fill (`fill`), which then change at once.
#include "LarkspurUI/core/AnimSpec.h"

namespace larkspur::ui::Motion {

// The timing itself.
Animation animation(const MotionSpec::Timing& timing);
// The timing, or under `reduce` its reduced substitute (none for `count`).
AnimSpec animation(const MotionSpec::Timing& timing, bool reduce);
// The spring, or under `reduce` its reduced substitute (none for `fill`).
AnimSpec animation(const MotionSpec::Spring& spring, bool reduce);

// The springs of small controls and of the notch panel: never none, the reduced timing
// under `reduce` (0.15 s easeInOut should the rule ever give none).
Animation snappy(bool reduce);
Animation settle(bool reduce);
Animation collapse(bool reduce);
// The progress fill: none under `reduce`.
AnimSpec fill(bool reduce);

// A cubic Bézier timing function from (0, 0) to (1, 1), its control points in single
// precision as layer animations take them.
struct TimingFunction {
    float x1 = 0;
    float y1 = 0;
    float x2 = 1;
    float y2 = 1;
    bool operator==(const TimingFunction&) const = default;
};

// The curve as control points: easeOut (0, 0, 0.58, 1), easeIn (0.42, 0, 1, 1),
// easeInOut (0.42, 0, 0.58, 1), a bezier its own four values narrowed to float.
TimingFunction timingFunction(const MotionSpec::Curve& curve);

// A spring as a mass-spring system for layer animations: mass 1, the spring's stiffness
// and damping coefficient, lasting until it has settled.
struct LayerSpring {
    double mass = 1;
    double stiffness = 0;
    double damping = 0;
    double duration = 0;  // seconds: SpringResponse::settlingDuration
};

LayerSpring layerSpring(const MotionSpec::Spring& spring);

}  // namespace larkspur::ui::Motion
