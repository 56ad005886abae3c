/*
 * Checks the motion presets, what becomes of them under reduced motion, and the spring mathematics
 * behind them. `Motion` maps a timing or a spring to the animation to play, where an empty result
 * means that the change happens without one, and converts curves and springs to the values a layer
 * takes. `SpringResponse` gives a spring's position over time, from 0 towards 1, and the time at
 * which it has settled; the layer springs take their duration from it. The tests compare with
 * exact equality where values are passed through and with a tolerance where they are computed.
 */
#include "LarkspurUI/core/Motion.h"
#include "LarkspurUI/core/SpringResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace larkspur::ui {
namespace {

using MotionSpec::Curve;
using MotionSpec::Spring;
using MotionSpec::Timing;

// The form that reduced motion gives to whatever it does not drop: a plain ease with no spring.
constexpr Timing reducedTo(double duration) { return {.duration = duration, .curve = Curve::easeInOut()}; }

TEST(Motion, EveryPresetAndItsReducedForm) {
    // Reduced motion caps the length at 0.15 s: `press` keeps its shorter 0.12 s, while `count`
    // and `fill` lose their animation altogether.
    const struct {
        const char* name;
        Animation preset;
        AnimSpec reduced;
    } cases[] = {
        {"press", MotionSpec::press, reducedTo(0.12)},
        {"quick", MotionSpec::quick, reducedTo(0.15)},
        {"standard", MotionSpec::standard, reducedTo(0.15)},
        {"enter", MotionSpec::enter, reducedTo(0.15)},
        {"exit", MotionSpec::exit, reducedTo(0.15)},
        {"count", MotionSpec::count, std::nullopt},
        {"focal", MotionSpec::focal, reducedTo(0.15)},
        {"crossfade", MotionSpec::crossfade, reducedTo(0.15)},
        {"snappy", MotionSpec::snappy, reducedTo(0.15)},
        {"fill", MotionSpec::fill, std::nullopt},
        {"pop", MotionSpec::pop, reducedTo(0.15)},
        {"settle", MotionSpec::settle, reducedTo(0.15)},
        {"collapse", MotionSpec::collapse, reducedTo(0.15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A preset may hold a timing or a spring, so it is visited to call `Motion::animation`
        // with the concrete type.
        const auto play = [](const Animation& preset, bool reduce) {
            return std::visit([&](const auto& spec) { return Motion::animation(spec, reduce); }, preset);
        };
        EXPECT_EQ(play(c.preset, false), AnimSpec(c.preset));
        EXPECT_EQ(play(c.preset, true), c.reduced);
    }
}

TEST(Motion, OnlyTheExactLongEaseOutAndTheExactFillSpringLoseTheirAnimation) {
    // Shows that dropping an animation depends on exact equality. In doubles 0.2 + 0.4 is slightly
    // more than 0.6, so that case is shortened, not dropped; a bezier with the control points of
    // ease-out is still not the ease-out curve. A preset retuned by a hair would therefore change
    // its reduced form.
    const struct {
        const char* what;
        AnimSpec reduced;
        AnimSpec expected;
    } cases[] = {
        {"0.6 s ease-out", Motion::animation(Timing{.duration = 0.6, .curve = Curve::easeOut()}, true), std::nullopt},
        {"0.6 s ease-in", Motion::animation(Timing{.duration = 0.6, .curve = Curve::easeIn()}, true), reducedTo(0.15)},
        {"0.6 s of a bezier like ease-out", Motion::animation(Timing{.duration = 0.6, .curve = Curve::bezier(0, 0, 0.58, 1)}, true),
         reducedTo(0.15)},
        {"0.2 + 0.4 s ease-out", Motion::animation(Timing{.duration = 0.2 + 0.4, .curve = Curve::easeOut()}, true), reducedTo(0.15)},
        {"0.12 s ease-out keeps its length", Motion::animation(Timing{.duration = 0.12, .curve = Curve::easeOut()}, true), reducedTo(0.12)},
        {"spring (0.7, 0.8)", Motion::animation(Spring{.response = 0.7, .damping = 0.8}, true), std::nullopt},
        {"spring (0.7, 0.79)", Motion::animation(Spring{.response = 0.7, .damping = 0.79}, true), reducedTo(0.15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.reduced, c.expected);
    }
}

TEST(Motion, TheShortcutsKeepTheirContracts) {
    EXPECT_EQ(Motion::snappy(false), Animation(MotionSpec::snappy));
    EXPECT_EQ(Motion::settle(false), Animation(MotionSpec::settle));
    EXPECT_EQ(Motion::collapse(false), Animation(MotionSpec::collapse));
    // These three return an animation in every case, so callers need not handle an empty one.
    // `fill` below can return nothing.
    for (const Animation& reduced : {Motion::snappy(true), Motion::settle(true), Motion::collapse(true)})
        EXPECT_EQ(reduced, Animation(reducedTo(0.15)));
    EXPECT_EQ(Motion::fill(false), AnimSpec(MotionSpec::fill));
    EXPECT_EQ(Motion::fill(true), std::nullopt);
}

TEST(Motion, CurvesAsControlPoints) {
    using TF = Motion::TimingFunction;
    // The expected values carry the `f` suffix because the result holds floats; a double such as
    // 0.58 would not compare equal to its float.
    EXPECT_EQ(Motion::timingFunction(Curve::easeOut()), (TF{0, 0, 0.58f, 1}));
    EXPECT_EQ(Motion::timingFunction(Curve::easeIn()), (TF{0.42f, 0, 1, 1}));
    EXPECT_EQ(Motion::timingFunction(Curve::easeInOut()), (TF{0.42f, 0, 0.58f, 1}));
    const TF enter = Motion::timingFunction(MotionSpec::enter.curve);
    EXPECT_EQ(enter, (TF{0.16f, 1, 0.3f, 1}));
    // Narrowed: 0.16 has no exact float, so the float differs from the double.
    EXPECT_NE(static_cast<double>(enter.x1), 0.16);
}

TEST(Motion, LayerSpringsOfThePresets) {
    // With mass 1 and ω = 2π / response, stiffness is ω² and damping is 2 × ratio × ω. For
    // response 0.7 and ratio 0.8, ω is about 8.976, which gives 80.57 and 14.36. The tolerance of
    // 0.005 matches the two decimals written here.
    const struct {
        const char* name;
        Spring spring;
        double stiffness;
        double damping;
    } cases[] = {
        {"pop", MotionSpec::pop, 438.65, 30.16},       {"snappy", MotionSpec::snappy, 322.27, 28.72},
        {"fill", MotionSpec::fill, 80.57, 14.36},      {"settle", MotionSpec::settle, 223.80, 23.34},
        {"collapse", MotionSpec::collapse, 304.62, 31.42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layer = Motion::layerSpring(c.spring);
        EXPECT_EQ(layer.mass, 1);
        EXPECT_NEAR(layer.stiffness, c.stiffness, 0.005);
        EXPECT_NEAR(layer.damping, c.damping, 0.005);
        EXPECT_EQ(layer.duration, SpringResponse::settlingDuration(c.spring));
    }
}

TEST(SpringResponse, StartsAtRestOvershootsWhenUnderdampedAndSettles) {
    const Spring pop = MotionSpec::pop;
    EXPECT_EQ(SpringResponse::at(pop, 0), 0);
    EXPECT_NEAR(SpringResponse::at(pop, 1e-4), 0, 1e-3);  // at rest: it leaves 0 slowly

    double highest = 0;
    // Steps of 1 ms may miss the peak by up to half a step, but the curve is flat there, so the
    // error stays far below the tolerance of 1e-4.
    for (double t = 0; t < 1; t += 0.001) highest = std::max(highest, SpringResponse::at(pop, t));
    // ζ = 0.72 overshoots by e^(-πζ/√(1-ζ²)), about 3.8%.
    EXPECT_NEAR(highest, 1 + std::exp(-std::numbers::pi * 0.72 / std::sqrt(1 - 0.72 * 0.72)), 1e-4);

    const double settled = SpringResponse::settlingDuration(pop);
    // The settling time is the moment the distance from 1 is down to 0.001 for good: it equals
    // that here, and the loop below checks that no later swing exceeds it.
    EXPECT_NEAR(std::abs(SpringResponse::at(pop, settled) - 1), 0.001, 1e-6);
    for (double t = settled + 0.001; t < settled + 2; t += 0.001)
        ASSERT_LE(std::abs(SpringResponse::at(pop, t) - 1), 0.001) << t;
}

TEST(SpringResponse, CriticalAndOverdampedSpringsApproachWithoutOvershoot) {
    // Ratio 1.0 is critical damping and 1.5 is overdamped, two cases with different formulas from
    // the springs that swing.
    for (const Spring spring : {Spring{.response = 0.4, .damping = 1.0}, Spring{.response = 0.4, .damping = 1.5}}) {
        SCOPED_TRACE(spring.description());
        double previous = 0;
        for (double t = 0.01; t < 2; t += 0.01) {
            const double value = SpringResponse::at(spring, t);
            ASSERT_GE(value, previous);
            // Strictly below 1 holds only because the scan ends at 2 s, where the critical spring
            // is still about 7e-13 short. Much later the value would round to 1.
            ASSERT_LT(value, 1);
            previous = value;
        }
        const double settled = SpringResponse::settlingDuration(spring);
        // Without overshoot the end is reached from below, so the settled value is 1 - 0.001.
        EXPECT_NEAR(SpringResponse::at(spring, settled), 0.999, 1e-6);
    }
    // More damping settles later once overdamped.
    EXPECT_GT(SpringResponse::settlingDuration(Spring{.response = 0.4, .damping = 1.5}), SpringResponse::settlingDuration(Spring{.response = 0.4, .damping = 1.0}));
}

TEST(SpringResponse, ASpringThatNeverSettlesIsRefused) {
    // Without damping the spring swings forever and has no settling time. A response of 0, in the
    // next check, would mean dividing by zero for ω.
    EXPECT_THROW(SpringResponse::settlingDuration(Spring{.response = 0.3, .damping = 0}), std::invalid_argument);
    EXPECT_THROW(SpringResponse::at(Spring{.response = 0, .damping = 0.8}, 0.1), std::invalid_argument);
}

}  // namespace
}  // namespace larkspur::ui
