/*
 * Checks the values that a ViewEnvironment starts with, that system calls set on it replace the
 * live ones, and how it settles reduced motion between its own override and the desktop's setting.
 */
#include "LarkspurKit/ViewEnvironment.h"

#include "TestApplication.h"
#include "testing/RecordingCalls.h"

#include <gtest/gtest.h>

namespace larkspur {
namespace {

TEST(ViewEnvironment, AnEnvironmentNobodySetHoldsTheDefaults) {
    test::testApplication();
    const ViewEnvironment unset;
    // Each check is evaluated here and only its result kept, so the entry's name is what
    // identifies a failure.
    const struct {
        const char* entry;
        bool holdsDefault;
    } cases[] = {
        {"accent", unset.accent == Accent(AccentPair::mint) && unset.accent.name == "mint"},
        {"offscreen", !unset.offscreen},
        {"reduceMotionOverride", !unset.reduceMotionOverride.has_value()},
        {"showsShortcutRecording", !unset.showsShortcutRecording},
        {"settingsGlass", !unset.settingsGlass},
        {"showSettings", !unset.showSettings.has_value()},
        {"macCalls", unset.macCalls().isLive()},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.holdsDefault) << c.entry;
}

TEST(ViewEnvironment, SetSystemCallsReplaceTheLiveOnes) {
    orrery::test::RecordingCalls recording;
    ViewEnvironment set;
    set.setMacCalls(recording.calls());
    EXPECT_FALSE(set.macCalls().isLive());
    // Goes to the recorder, which counts it, so the test program keeps running.
    set.macCalls().quit();
    EXPECT_EQ(recording.quits, 1);
}

// Without an override the desktop's value is returned. An override of false is not the same as
// none: with the desktop at true, false gives false, whereas unset gives true.
TEST(ViewEnvironment, TheOverrideDecidesReducedMotionWhenSet) {
    const struct {
        std::optional<bool> override;
        bool desktop;
        bool reduces;
    } cases[] = {
        {std::nullopt, false, false}, {std::nullopt, true, true}, {false, true, false},
        {false, false, false},        {true, false, true},        {true, true, true},
    };
    for (const auto& c : cases) {
        ViewEnvironment environment;
        environment.reduceMotionOverride = c.override;
        EXPECT_EQ(environment.reducesMotion(c.desktop), c.reduces)
            << (c.override ? (*c.override ? "on" : "off") : "unset") << " desktop " << c.desktop;
    }
}

}  // namespace
}  // namespace larkspur
