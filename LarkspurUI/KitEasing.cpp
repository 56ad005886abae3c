/*
 * Turns the kit's curves and springs into easing curves and gives the length they must be played
 * for. A spring easing maps progress to seconds of its settling time, so it plays true only in an
 * animation as long as millisecondsOf() says.
 */
#include "LarkspurUI/KitEasing.h"

#include "LarkspurUI/core/Motion.h"
#include "LarkspurUI/core/SpringResponse.h"
#include "LarkspurUI/core/StepDotsLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace larkspur::ui {
namespace {

// The springs that have an easing: the kit's five presets, then those of single pieces.
constexpr auto easedSprings = [] {
    std::array<MotionSpec::Spring, MotionSpec::springs.size() + 1> all{};
    std::copy(MotionSpec::springs.begin(), MotionSpec::springs.end(), all.begin());
    all.back() = StepDotsLayout::spring;
    return all;
}();

// The function pointer Qt takes carries no data, so each spring gets its own instantiation, and
// the index ties easedSprings to springEases.
template <size_t index>
qreal springEase(qreal progress) {
    static const double settling = SpringResponse::settlingDuration(easedSprings[index]);
    // The end is exactly the end, not within 0.001 of it.
    if (progress >= 1) return 1;
    // With a settling time of 0.8 s, progress 0.5 asks for the response at 0.4 s.
    return SpringResponse::at(easedSprings[index], progress * settling);
}

constexpr QEasingCurve::EasingFunction springEases[] = {springEase<0>, springEase<1>, springEase<2>,
                                                        springEase<3>, springEase<4>, springEase<5>};
// A spring added to the list stops the build here until springEases has its function.
static_assert(std::size(springEases) == easedSprings.size());

}  // namespace

QEasingCurve easingOf(const MotionSpec::Curve& curve) {
    const Motion::TimingFunction points = Motion::timingFunction(curve);
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(QPointF(points.x1, points.y1), QPointF(points.x2, points.y2), QPointF(1, 1));
    return easing;
}

QEasingCurve easingOf(const MotionSpec::Spring& spring) {
    // The match is by equality, and the place found is also the place of the function in
    // springEases.
    const auto* preset = std::find(easedSprings.begin(), easedSprings.end(), spring);
    if (preset == easedSprings.end()) throw std::invalid_argument("not a spring of the kit: " + spring.description());
    QEasingCurve easing;
    easing.setCustomType(springEases[preset - easedSprings.begin()]);
    return easing;
}

int millisecondsOf(const Animation& animation) {
    const double seconds = std::visit(
        [](const auto& spec) {
            if constexpr (std::is_same_v<std::decay_t<decltype(spec)>, MotionSpec::Spring>)
                return SpringResponse::settlingDuration(spec);
            else
                return spec.duration;
        },
        animation);
    // Rounded, not cut: 0.2996 s gives 300.
    return static_cast<int>(std::lround(seconds * 1000));
}

}  // namespace larkspur::ui
