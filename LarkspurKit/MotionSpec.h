#pragma once
// The family's one vocabulary of animation timing: eight timing curves and five springs
// with fixed values, their reduced-motion substitutes, the stagger of items that arrive
// together, and a spring's numbers for animation systems that take mass, stiffness and
// damping. Pure data and arithmetic: the visual kit turns a Timing into its toolkit's
// eased animation (a bezier curve into a cubic curve with the same four control values,
// the named curves into the toolkit's curves of those names) and a Spring into a spring
// animation with the same response and damping fraction.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace larkspur::MotionSpec {

// The easing of a timed animation.
struct Curve {
    // A cubic Bézier timing function from (0, 0) to (1, 1) through the control points
    // (x1, y1) and (x2, y2).
    struct Bezier {
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        double y2 = 0;
        friend constexpr bool operator==(const Bezier&, const Bezier&) = default;
    };
    struct EaseOut { friend constexpr bool operator==(const EaseOut&, const EaseOut&) = default; };
    struct EaseIn { friend constexpr bool operator==(const EaseIn&, const EaseIn&) = default; };
    struct EaseInOut { friend constexpr bool operator==(const EaseInOut&, const EaseInOut&) = default; };
    using Case = std::variant<Bezier, EaseOut, EaseIn, EaseInOut>;

    Case value;

    static constexpr Curve bezier(double x1, double y1, double x2, double y2) { return {Bezier{x1, y1, x2, y2}}; }
    static constexpr Curve easeOut() { return {EaseOut{}}; }
    static constexpr Curve easeIn() { return {EaseIn{}}; }
    static constexpr Curve easeInOut() { return {EaseInOut{}}; }

    template <class C> constexpr bool is() const { return std::holds_alternative<C>(value); }
    // "bezier", "easeOut", "easeIn" or "easeInOut".
    std::string_view caseName() const;

    // The same case and, for bezier, the same four values (exact comparison).
    friend constexpr bool operator==(const Curve&, const Curve&) = default;
};

// A timed animation. Equal when duration and curve are exactly equal.
struct Timing {
    double duration = 0;  // seconds
    Curve curve = Curve::easeInOut();

    friend constexpr bool operator==(const Timing&, const Timing&) = default;
};

// A spring animation. Equal when both numbers are exactly equal.
struct Spring {
    double response = 0;  // seconds: the period of the undamped oscillation
    double damping = 0;   // damping fraction: 1 is critically damped, below 1 overshoots

    friend constexpr bool operator==(const Spring&, const Spring&) = default;

    // With a mass of 1: (2π / response)².
    double stiffness() const;
    // With a mass of 1: damping times the critical damping 4π / response.
    double dampingCoefficient() const;
    // "spring(0.35, 0.8)": each number in the shortest form that reads back to the same
    // double.
    std::string description() const;
};

inline constexpr Timing press{.duration = 0.12, .curve = Curve::easeOut()};
inline constexpr Timing quick{.duration = 0.18, .curve = Curve::easeOut()};
inline constexpr Timing standard{.duration = 0.28, .curve = Curve::easeInOut()};
inline constexpr Timing enter{.duration = 0.32, .curve = Curve::bezier(0.16, 1, 0.3, 1)};
inline constexpr Timing exit{.duration = 0.2, .curve = Curve::easeIn()};
inline constexpr Timing count{.duration = 0.6, .curve = Curve::easeOut()};
inline constexpr Timing focal{.duration = 0.7, .curve = Curve::easeOut()};
inline constexpr Timing crossfade{.duration = 0.8, .curve = Curve::easeInOut()};

// The eight timings in the order above.
inline constexpr std::array<Timing, 8> timings{press, quick, standard, enter, exit, count, focal, crossfade};

inline constexpr Spring snappy{.response = 0.35, .damping = 0.8};
inline constexpr Spring fill{.response = 0.7, .damping = 0.8};
inline constexpr Spring pop{.response = 0.3, .damping = 0.72};
inline constexpr Spring settle{.response = 0.42, .damping = 0.78};
inline constexpr Spring collapse{.response = 0.36, .damping = 0.9};

// The five springs in the order above.
inline constexpr std::array<Spring, 5> springs{snappy, fill, pop, settle, collapse};

// How late item `index` of a group that arrives together starts: 0.03 s per place, from
// 0 for the first (and for a negative index) up to 0.18 s from the seventh on.
double staggerDelay(int64_t index);

// What to animate with when the user asks for reduced motion; nothing means the change is
// applied at once. Every timing becomes easeInOut of at most 0.15 s, except `count`
// (exactly 0.6 s easeOut), which becomes nothing.
std::optional<Timing> reduced(const Timing& timing);
// Every spring becomes 0.15 s easeInOut, except `fill` (exactly 0.7, 0.8), which becomes
// nothing.
std::optional<Timing> reduced(const Spring& spring);

}  // namespace larkspur::MotionSpec
