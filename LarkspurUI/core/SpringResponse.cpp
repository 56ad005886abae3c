#include "LarkspurUI/core/SpringResponse.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace larkspur::ui::SpringResponse {
namespace {

constexpr double settledWithin = 0.001;

void check(const MotionSpec::Spring& spring) {
    if (!(spring.response > 0) || !(spring.damping > 0))
        throw std::invalid_argument("a spring needs a response and a damping above 0, not " + spring.description());
}

double distanceFromEnd(const MotionSpec::Spring& spring, double seconds) { return std::abs(at(spring, seconds) - 1); }

// A time after which the response stays within `settledWithin` of 1.
double settledBy(const MotionSpec::Spring& spring) {
    const double omega = 2 * std::numbers::pi / spring.response;
    const double zeta = spring.damping;
    if (zeta < 1) {
        // The distance from 1 is bounded by e^(-ζωt) / sqrt(1 - ζ²).
        return std::log(1 / (settledWithin * std::sqrt(1 - zeta * zeta))) / (zeta * omega);
    }
    // Without overshoot the distance only shrinks.
    double t = spring.response;
    while (distanceFromEnd(spring, t) > settledWithin) t *= 2;
    return t;
}

}  // namespace

double at(const MotionSpec::Spring& spring, double seconds) {
    check(spring);
    if (seconds <= 0) return 0;
    const double omega = 2 * std::numbers::pi / spring.response;
    const double zeta = spring.damping;
    const double t = seconds;
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
    }
    if (zeta == 1) return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double r1 = -zeta * omega + root;
    const double r2 = -zeta * omega - root;
    return 1 - (r2 * std::exp(r1 * t) - r1 * std::exp(r2 * t)) / (r2 - r1);
}

double settlingDuration(const MotionSpec::Spring& spring) {
    check(spring);
    const double end = settledBy(spring);
    constexpr int steps = 20000;
    const double step = end / steps;
    int last = -1;  // the last sample still farther than the bound
    for (int i = 0; i <= steps; ++i)
        if (distanceFromEnd(spring, i * step) > settledWithin) last = i;
    if (last < 0) return 0;
    // The crossing lies between the last far sample and the next one.
    double far = last * step;
    double near = far + step;
    for (int i = 0; i < 50; ++i) {
        const double middle = (far + near) / 2;
        (distanceFromEnd(spring, middle) > settledWithin ? far : near) = middle;
    }
    return near;
}

}  // namespace larkspur::ui::SpringResponse
