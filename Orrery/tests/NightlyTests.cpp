/*
 * Checks the arithmetic of the nightly window and the one-shot timer that wakes the program for
 * it. The timer tests pass RecordingTimerCalls to NightlyActivity: it notes each create and set
 * and still makes the real timerfd calls, so callbacks arrive through the event loop and the tests
 * must spin it. A clock fixed at a date makes the armed values exact, while the live clock is used
 * where only the order and number of callbacks matter.
 */
#include "Orrery/runtime/NightlyActivity.h"
#include "Orrery/runtime/NightlyWindow.h"
#include "Orrery/tests/EventLoop.h"
#include "Orrery/tests/RecordingTimerCalls.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace orrery;
using larkspur::Date;
using orrery::test::RecordingTimerCalls;
using orrery::test::spinUntil;

namespace {

const Date now = Date::fromUnix(1'765'000'000);

WallClock fixedAt(Date date) {
    return WallClock{.now = [date] { return date; }};
}

// Arms a second activity for a date in the past and runs the loop until it went off: by
// then, any timer that was due at once before had its chance to go off too.
bool anotherWentOff() {
    // Uses its own timer calls, so it doesn't change the counts a test's recorder holds.
    NightlyActivity barrier("barrier", WallClock::live());
    bool fired = false;
    barrier.arm(Date::now().adding(-60), [&] { fired = true; });
    return spinUntil([&] { return fired; });
}

// A start already past counts as a distance of zero. With 900 seconds of tolerance, 600 ahead
// gives 600 + 900 = 1500, while 300 behind gives 0 + 900 = 900 and a start of now.
TEST(NightlyWindow, TheIntervalIsTheDistancePlusTheToleranceAndNeverLessThanTheTolerance) {
    struct Case {
        double ahead;
        double interval;
        double startsAfter;
    };
    for (const Case& c : {Case{600, 1500, 600}, Case{-300, 900, 0}, Case{7200, 8100, 7200}, Case{0, 900, 0},
                          Case{3600, 4500, 3600}}) {
        SCOPED_TRACE(c.ahead);
        EXPECT_EQ(NightlyWindow::interval(now.adding(c.ahead), now), c.interval);
        EXPECT_EQ(NightlyWindow::start(now.adding(c.ahead), now), now.adding(c.startsAfter));
    }
}

// Arming only records here, as the loop is never run. The deadline is absolute, 1'765'000'000 +
// 600, and a zero it_interval keeps the timer from repeating.
TEST(NightlyActivity, ArmsAnAbsoluteWallClockTimerCancelledWhenTheClockIsSetAtTheWindowsStart) {
    RecordingTimerCalls calls;
    NightlyActivity activity("org.orrery.Orrery.nightly", fixedAt(now), calls);
    activity.arm(now.adding(600), [] {});
    EXPECT_EQ(calls.clocks, std::vector<clockid_t>{CLOCK_REALTIME});
    ASSERT_EQ(calls.arms().size(), 1u);
    EXPECT_EQ(calls.arms()[0].flags, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET);
    EXPECT_EQ(calls.arms()[0].value.it_value.tv_sec, 1'765'000'600);
    EXPECT_EQ(calls.arms()[0].value.it_interval.tv_sec, 0) << "it goes off once";
    EXPECT_EQ(activity.deadline(), now.adding(600));
    EXPECT_EQ(activity.identifier(), "org.orrery.Orrery.nightly");
}

// Both dates are already due, but nothing goes off until the loop runs, so the second arm replaces
// the first in time. One open timer shows that arming again leaks no descriptor.
TEST(NightlyActivity, ArmingTwiceLeavesOneArmedDeadlineAndOnlyTheSecondCallbackComes) {
    RecordingTimerCalls calls;
    NightlyActivity activity("nightly", WallClock::live(), calls);
    const Date past = Date::now().adding(-3600);
    int first = 0;
    int second = 0;
    activity.arm(past, [&] { ++first; });
    activity.arm(past.adding(60), [&] { ++second; });
    EXPECT_EQ(calls.open, 1);
    EXPECT_TRUE(activity.deadline().has_value());
    ASSERT_TRUE(spinUntil([&] { return second == 1; }));
    EXPECT_EQ(first, 0);
    EXPECT_FALSE(activity.deadline().has_value());
}

// A zero it_value is how timerfd disarms. The test reads sets rather than arms(), which leaves
// such entries out.
TEST(NightlyActivity, NoneDisarmsAndTheCallbackNeverComes) {
    RecordingTimerCalls calls;
    NightlyActivity activity("nightly", WallClock::live(), calls);
    int fired = 0;
    activity.arm(Date::now().adding(-60), [&] { ++fired; });
    activity.arm(std::nullopt, [&] { ++fired; });
    EXPECT_FALSE(activity.deadline().has_value());
    ASSERT_FALSE(calls.sets.empty());
    EXPECT_EQ(calls.sets.back().value.it_value.tv_sec, 0);
    EXPECT_EQ(calls.sets.back().value.it_value.tv_nsec, 0);

    ASSERT_TRUE(anotherWentOff());
    EXPECT_EQ(fired, 0);
}

TEST(NightlyActivity, ADateInThePastGoesOffOnceAtOnce) {
    RecordingTimerCalls calls;
    NightlyActivity activity("nightly", WallClock::live(), calls);
    int fired = 0;
    const Date before = Date::now();
    activity.arm(before.adding(-300), [&] { ++fired; });
    ASSERT_EQ(calls.arms().size(), 1u);
    // At least, not equal: the clock may move on between taking before and arming.
    EXPECT_GE(calls.arms()[0].value.it_value.tv_sec, static_cast<time_t>(before.unixSeconds()))
        << "armed for now, not for the date";
    ASSERT_TRUE(spinUntil([&] { return fired == 1; }));

    ASSERT_TRUE(anotherWentOff());
    EXPECT_EQ(fired, 1);
}

// A read fails with ECANCELED when the wall clock is set, and the timer must then be armed again,
// giving two arms. EINTR only needs another read, so the single arm stands.
TEST(NightlyActivity, ASetClockArmsTheSameDeadlineAgainAndAnInterruptedReadIsRetried) {
    struct Case {
        const char* name;
        int error;
        size_t arms;
    };
    for (const Case& c : {Case{"clock set", ECANCELED, 2}, Case{"interrupted", EINTR, 1}}) {
        SCOPED_TRACE(c.name);
        RecordingTimerCalls calls;
        calls.failingReads = {c.error};
        const Date armedAt = Date::now().adding(-120);
        // A past date is armed for the clock's now, so a moving clock would give the two arms
        // different times. Fixed two minutes back, both get the same value, and it is already due
        // for the kernel.
        NightlyActivity activity("nightly", fixedAt(armedAt), calls);
        int fired = 0;
        activity.arm(armedAt.adding(-5), [&] { ++fired; });
        ASSERT_TRUE(spinUntil([&] { return fired == 1; }));
        EXPECT_TRUE(calls.failingReads.empty());
        const auto arms = calls.arms();
        ASSERT_EQ(arms.size(), c.arms);
        for (const auto& arm : arms) {
            EXPECT_EQ(arm.flags, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET);
            EXPECT_EQ(arm.value.it_value.tv_sec, arms[0].value.it_value.tv_sec);
            EXPECT_EQ(arm.value.it_value.tv_nsec, arms[0].value.it_value.tv_nsec);
        }
    }
}

// Arming from inside the callback must survive that callback's return. Calls one and two arm again
// and the third doesn't, which leaves no deadline.
TEST(NightlyActivity, ACallbackMayArmTheNextSlot) {
    NightlyActivity activity("nightly", WallClock::live());
    int fired = 0;
    std::function<void()> fire = [&] {
        if (++fired < 3) activity.arm(Date::now().adding(-1), fire);
    };
    activity.arm(Date::now().adding(-1), fire);
    ASSERT_TRUE(spinUntil([&] { return fired == 3; }));
    EXPECT_FALSE(activity.deadline().has_value());
}

}  // namespace
