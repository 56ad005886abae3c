/*
 * Pins the motion presets to their numbers and checks what is computed from them: the timing that
 * replaces them when motion is reduced, the delay between staggered items, and a spring's
 * stiffness, damping coefficient and text. Presets are compared as whole values, so another curve
 * or one changed digit is enough to tell two apart.
 */
#include "LarkspurKit/MotionSpec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace larkspur::MotionSpec {
namespace {

std::string text(const std::optional<Timing>& timing) {
    if (!timing) return "none";
    return std::to_string(timing->duration) + " " + std::string(timing->curve.caseName());
}

TEST(MotionSpec, ReducedTimingsAndSprings) {
    const Timing reducedShort{.duration = 0.15, .curve = Curve::easeInOut()};
    // A reduced timing takes the shorter of its own duration and 0.15 s, on easeInOut: press stays
    // at 0.12, and enter drops from 0.32 to 0.15. count and fill give no timing at all, and the
    // match is exact: 0.2 + 0.4 is 0.6000000000000001 as a double, so it is not count, and damping
    // 0.78 in place of 0.8 is not fill.
    const struct {
        const char* name;
        std::optional<Timing> actual;
        std::optional<Timing> expected;
    } cases[] = {
        {"press keeps its shorter duration", reduced(press), Timing{.duration = 0.12, .curve = Curve::easeInOut()}},
        {"quick", reduced(quick), reducedShort},
        {"enter's bezier becomes easeInOut", reduced(enter), reducedShort},
        {"crossfade", reduced(crossfade), reducedShort},
        {"count jumps", reduced(count), std::nullopt},
        {"fill jumps", reduced(fill), std::nullopt},
        {"0.6 easeIn is not count", reduced(Timing{.duration = 0.6, .curve = Curve::easeIn()}), reducedShort},
        {"0.2 + 0.4 is not 0.6", reduced(Timing{.duration = 0.2 + 0.4, .curve = Curve::easeOut()}), reducedShort},
        {"a spring near fill", reduced(Spring{.response = 0.7, .damping = 0.78}), reducedShort},
        {"snappy", reduced(snappy), reducedShort},
        {"collapse", reduced(collapse), reducedShort},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name << ": " << text(c.actual);
}

TEST(MotionSpec, CurvesCompareByCaseAndEveryControlValue) {
    EXPECT_EQ(enter.curve, Curve::bezier(0.16, 1, 0.3, 1));
    EXPECT_NE(enter.curve, Curve::bezier(0.16, 1, 0.3, 0.99));
    EXPECT_NE(Curve::easeIn(), Curve::easeOut());
    EXPECT_EQ(enter.curve.caseName(), "bezier");
    EXPECT_EQ(exit.curve.caseName(), "easeIn");
}

// Each list against the presets' own numbers, so that a preset out of place or off by a
// digit shows.
TEST(MotionSpec, ThePresetListsHoldEveryPresetInOrder) {
    const std::array<Timing, 8> expectedTimings = {
        Timing{.duration = 0.12, .curve = Curve::easeOut()},   Timing{.duration = 0.18, .curve = Curve::easeOut()},
        Timing{.duration = 0.28, .curve = Curve::easeInOut()}, Timing{.duration = 0.32, .curve = Curve::bezier(0.16, 1, 0.3, 1)},
        Timing{.duration = 0.2, .curve = Curve::easeIn()},     Timing{.duration = 0.6, .curve = Curve::easeOut()},
        Timing{.duration = 0.7, .curve = Curve::easeOut()},    Timing{.duration = 0.8, .curve = Curve::easeInOut()},
    };
    const std::array<Spring, 5> expectedSprings = {
        Spring{.response = 0.35, .damping = 0.8}, Spring{.response = 0.7, .damping = 0.8},
        Spring{.response = 0.3, .damping = 0.72}, Spring{.response = 0.42, .damping = 0.78},
        Spring{.response = 0.36, .damping = 0.9},
    };
    // The loops run to the lists' own length, so a new preset needs a row in the tables above.
    for (size_t i = 0; i < timings.size(); ++i) EXPECT_EQ(timings[i], expectedTimings[i]) << i << ": " << text(timings[i]);
    for (size_t i = 0; i < springs.size(); ++i) EXPECT_EQ(springs[i], expectedSprings[i]) << i;
    // These tie two preset names to their places, which the tables alone do not.
    EXPECT_EQ(timings[3], enter);
    EXPECT_EQ(springs[4], collapse);
}

TEST(MotionSpec, StaggerDelayGrowsByThirtyMillisecondsUpToTheSeventhItem) {
    // The delay is 0.03 s times the index held between 0 and 6: 7 and 100 both give 6 × 0.03 =
    // 0.18, and -3 gives 0.
    const struct {
        int64_t index;
        double delay;
    } cases[] = {{-3, 0}, {0, 0}, {1, 0.03}, {2, 0.06}, {6, 0.18}, {7, 0.18}, {100, 0.18}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(staggerDelay(c.index), c.delay) << c.index;
}

TEST(MotionSpec, SpringNumbersForMassStiffnessAndDamping) {
    // Stiffness is (2π / response)², here (2π / 0.7)² = 80.5682, and the coefficient is 2 ·
    // damping · √stiffness = 2 · 0.8 · 8.976 = 14.3616.
    EXPECT_NEAR(fill.stiffness(), 80.5682, 1e-4);
    EXPECT_NEAR(fill.dampingCoefficient(), 14.3616, 1e-4);
    // Half of fill's response makes the stiffness four times as large.
    EXPECT_NEAR(snappy.stiffness(), 322.2728, 1e-4);
    // With damping 1 the coefficient is the critical damping, 2·√stiffness for a mass of 1.
    const Spring critical{.response = 0.5, .damping = 1};
    EXPECT_NEAR(critical.dampingCoefficient(), 2 * std::sqrt(critical.stiffness()), 1e-9);
}

TEST(MotionSpec, SpringTextUsesTheShortestRoundTripForm) {
    EXPECT_EQ(pop.description(), "spring(0.3, 0.72)");
    EXPECT_EQ(snappy.description(), "spring(0.35, 0.8)");
    // This sum is not the double nearest to 0.3, so a shorter text would read back as another
    // value.
    EXPECT_EQ((Spring{.response = 0.1 + 0.2, .damping = 1}).description(), "spring(0.30000000000000004, 1)");
}

}  // namespace
}  // namespace larkspur::MotionSpec
