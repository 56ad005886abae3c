/*
 * Maps motion presets to animations and to the numeric forms layer animations take. The
 * two-argument overloads ask MotionSpec for the reduced substitute, which may be absent, and
 * timed() carries that absence on. The preset functions for small controls go through neverNone,
 * which fills it with a fixed timing.
 */
#include "LarkspurUI/core/Motion.h"

#include "LarkspurUI/core/SpringResponse.h"

namespace larkspur::ui::Motion {
namespace {

using MotionSpec::Curve;

constexpr MotionSpec::Timing reducedFallback{.duration = 0.15, .curve = Curve::easeInOut()};

AnimSpec timed(const std::optional<MotionSpec::Timing>& timing) {
    return timing ? AnimSpec(*timing) : std::nullopt;
}

Animation neverNone(const MotionSpec::Spring& spring, bool reduce) {
    return animation(spring, reduce).value_or(Animation(reducedFallback));
}

}  // namespace

Animation animation(const MotionSpec::Timing& timing) { return timing; }

AnimSpec animation(const MotionSpec::Timing& timing, bool reduce) {
    return reduce ? timed(MotionSpec::reduced(timing)) : AnimSpec(timing);
}

AnimSpec animation(const MotionSpec::Spring& spring, bool reduce) {
    return reduce ? timed(MotionSpec::reduced(spring)) : AnimSpec(spring);
}

Animation snappy(bool reduce) { return neverNone(MotionSpec::snappy, reduce); }
Animation settle(bool reduce) { return neverNone(MotionSpec::settle, reduce); }
Animation collapse(bool reduce) { return neverNone(MotionSpec::collapse, reduce); }
// Does not consult MotionSpec::reduced: under reduce the answer is none outright.
AnimSpec fill(bool reduce) { return reduce ? std::nullopt : AnimSpec(MotionSpec::fill); }

TimingFunction timingFunction(const Curve& curve) {
    // A custom bezier is tested first, as its points come from the curve; the named curves have
    // fixed points.
    if (const auto* bezier = std::get_if<Curve::Bezier>(&curve.value))
        return {static_cast<float>(bezier->x1), static_cast<float>(bezier->y1), static_cast<float>(bezier->x2),
                static_cast<float>(bezier->y2)};
    if (curve.is<Curve::EaseOut>()) return {0, 0, 0.58f, 1};
    if (curve.is<Curve::EaseIn>()) return {0.42f, 0, 1, 1};
    // Reached by easeInOut and by whatever else the tests above did not match.
    return {0.42f, 0, 0.58f, 1};
}

LayerSpring layerSpring(const MotionSpec::Spring& spring) {
    // Stiffness and damping are passed on unscaled, which fits only a mass of 1.
    return {.mass = 1,
            .stiffness = spring.stiffness(),
            .damping = spring.dampingCoefficient(),
            .duration = SpringResponse::settlingDuration(spring)};
}

}  // namespace larkspur::ui::Motion
