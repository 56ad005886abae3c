/*
 * Answers the computed questions about the motion values: a spring's physical constants, its text
 * form, a list item's delay and the reduced-motion substitute. The functions are pure and share
 * only the constants here and in the header.
 */
#include "LarkspurKit/MotionSpec.h"

#include <algorithm>
#include <charconv>
#include <numbers>

namespace larkspur::MotionSpec {
namespace {

constexpr double reducedLongest = 0.15;
constexpr Timing reducedSpring{.duration = reducedLongest, .curve = Curve::easeInOut()};

// The shortest form of a double takes at most 24 characters, so the 32-byte buffer cannot run out
// and the conversion's error code needs no test.
std::string shortest(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string_view Curve::caseName() const {
    // Indexed by the variant's alternative, so the order must match Curve::Case.
    static constexpr std::string_view names[] = {"bezier", "easeOut", "easeIn", "easeInOut"};
    return names[value.index()];
}

double Spring::stiffness() const {
    const double angular = 2 * std::numbers::pi / response;
    return angular * angular;
}

double Spring::dampingCoefficient() const { return 4 * std::numbers::pi * damping / response; }

std::string Spring::description() const {
    return "spring(" + shortest(response) + ", " + shortest(damping) + ")";
}

double staggerDelay(int64_t index) { return static_cast<double>(std::clamp<int64_t>(index, 0, 6)) * 0.03; }

std::optional<Timing> reduced(const Timing& timing) {
    // Rolling numbers and card transitions jump straight to their end.
    if (timing == count) return std::nullopt;
    // Only shortens: 0.28 s becomes 0.15 s, while 0.12 s stays.
    return Timing{.duration = std::min(timing.duration, reducedLongest), .curve = Curve::easeInOut()};
}

std::optional<Timing> reduced(const Spring& spring) {
    // A progress bar's fill jumps to its new length.
    if (spring == fill) return std::nullopt;
    return reducedSpring;
}

}  // namespace larkspur::MotionSpec
