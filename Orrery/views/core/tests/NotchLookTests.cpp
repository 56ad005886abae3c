/*
 * Pins down how NotchLook turns a mode, a share or a moment into corner sizes, a ring sweep, a
 * percent text, a mark and a spoken button name. Each call gets its whole input as arguments, so
 * the tests share no state and can run in any order. Expected percents go through the Formatting
 * helper, which leaves the checks on the number chosen and not on how it is written.
 */
#include "Orrery/views/core/NotchLook.h"

#include "LarkspurKit/Formatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orrery::views::test {
namespace {

using NotchPlan::Live;
using NotchPlan::Moment;

TEST(NotchLook, TheWingsRoundLessAndTheNotchKeepsTheTopSquareWhileThePillRoundsAllFour) {
    const larkspur::Size notch{.width = 200, .height = 32};
    const larkspur::Size none{};
    EXPECT_EQ(NotchLook::corners(NotchMode::live, notch), (NotchLook::Corners{.top = 0, .bottom = 10}));
    EXPECT_EQ(NotchLook::corners(NotchMode::moment, notch), (NotchLook::Corners{.top = 0, .bottom = 20}));
    EXPECT_EQ(NotchLook::corners(NotchMode::card, notch), (NotchLook::Corners{.top = 0, .bottom = 20}));
    // With an empty size there is no screen edge to sit flush against, so the same moment that
    // gave 0 and 20 above gives 20 and 20.
    EXPECT_EQ(NotchLook::corners(NotchMode::moment, none), (NotchLook::Corners{.top = 20, .bottom = 20}));
    // The pill collapsing toward the stand-in notch is idle, and keeps its rounding.
    EXPECT_EQ(NotchLook::corners(NotchMode::idle, none), (NotchLook::Corners{.top = 20, .bottom = 20}));
}

TEST(NotchLook, TheRingSweepsTheShareWithinAShortArcAndTheFullCircle) {
    struct Case {
        double share, sweep;
    };
    // Shares are held between 0.03 and 1: 0.01 is lifted to 0.03 and 1.7 cut to 1. NaN needs its
    // own handling, since it fails every comparison and would pass straight through std::clamp.
    for (const Case& c : {Case{0, 0.03}, Case{0.01, 0.03}, Case{0.42, 0.42}, Case{1, 1}, Case{1.7, 1}, Case{-0.5, 0.03},
                          Case{std::numeric_limits<double>::quiet_NaN(), 0.03}}) {
        SCOPED_TRACE(c.share);
        EXPECT_DOUBLE_EQ(NotchLook::ringSweep(c.share), c.sweep);
    }
}

TEST(NotchLook, TheRightWingReadsTheWholePercentOfEveryKindButStill) {
    EXPECT_EQ(NotchLook::livePercent(Live::share(0)), larkspur::Formatting::percent(0));
    // In doubles 0.29 * 100 falls just below 29, so cutting off the decimals would show 28.
    EXPECT_EQ(NotchLook::livePercent(Live::share(0.29)), larkspur::Formatting::percent(29));
    EXPECT_EQ(NotchLook::livePercent(Live::paused(0.42)), larkspur::Formatting::percent(42));
    EXPECT_EQ(NotchLook::livePercent(Live::waiting(0.07)), larkspur::Formatting::percent(7));
    // Above the whole: the percent given, not capped.
    EXPECT_EQ(NotchLook::livePercent(Live::share(1.25)), larkspur::Formatting::percent(125));
    EXPECT_EQ(NotchLook::livePercent(Live::still()), std::nullopt);
}

TEST(NotchLook, OnlyAStartMomentWithAShareShowsItsRoundedPercent) {
    // Rounds to the nearest percent: 42.6 becomes 43 and 42.4 becomes 42.
    EXPECT_EQ(NotchLook::startPercent(Moment::start, 0.426), larkspur::Formatting::percent(43));
    EXPECT_EQ(NotchLook::startPercent(Moment::start, 0.424), larkspur::Formatting::percent(42));
    EXPECT_EQ(NotchLook::startPercent(Moment::start, std::nullopt), std::nullopt);
    EXPECT_EQ(NotchLook::startPercent(Moment::finished, 0.5), std::nullopt);
    // NaN counts as no share, because converting it to an integer is undefined.
    EXPECT_EQ(NotchLook::startPercent(Moment::start, std::nan("")), std::nullopt);
}

TEST(NotchLook, EachMomentHasItsMarkAndACheckThatFoundSomethingWarns) {
    EXPECT_EQ(NotchLook::mark(Moment::start, false), NotchLook::Mark::glyph);
    // The flag changes the mark for a checked moment but not for a finished one.
    EXPECT_EQ(NotchLook::mark(Moment::finished, true), NotchLook::Mark::check);
    EXPECT_EQ(NotchLook::mark(Moment::checked, false), NotchLook::Mark::check);
    EXPECT_EQ(NotchLook::mark(Moment::checked, true), NotchLook::Mark::warning);
    EXPECT_EQ(NotchLook::mark(Moment::stopped, false), NotchLook::Mark::warning);
}

TEST(NotchLook, ThePauseButtonIsSpokenAsResumingOnlyWhenItsTitleResumes) {
    EXPECT_EQ(NotchLook::pauseName("Resume"), "Resume Backup");
    EXPECT_EQ(NotchLook::pauseName("Pause"), "Pause backup");
    EXPECT_EQ(NotchLook::pauseName(""), "Pause backup");
}

}  // namespace
}  // namespace orrery::views::test
