/*
 * Checks that a caller gets its value in time or nothing once the limit passes, a stop is
 * requested or the work throws. Time comes from a manual clock, so limits pass when a test
 * advances it and not by real waiting. The usual order is to start the call on another thread,
 * wait until the work has started and the clock has its sleeper, and only then advance or stop.
 * The work is released after the answer has been read, which proves that the caller did not wait
 * for it.
 */
#include "LarkspurKit/Deadline.h"

#include "testing/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <latch>

namespace larkspur {
namespace {

using orrery::test::ManualClock;
using namespace std::chrono_literals;

// A work that blocks until the test lets it go, and notes what isOver said on the way.
struct HeldWork {
    // The parts are shared because abandoned work can outlive the test's own variables; the
    // closure keeps its own references. The promise takes one value only, so a HeldWork can be run
    // to its end just once.
    std::shared_ptr<std::latch> started = std::make_shared<std::latch>(1);
    std::shared_ptr<std::latch> release = std::make_shared<std::latch>(1);
    std::shared_ptr<std::atomic<int>> ran = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::promise<bool>> overWhenDone = std::make_shared<std::promise<bool>>();

    auto work() {
        return [started = started, release = release, ran = ran, done = overWhenDone](const Deadline::IsOver& isOver) {
            // Counted before started is signalled, so a test that waited for started sees the run
            // in the count.
            ++*ran;
            started->count_down();
            release->wait();
            done->set_value(isOver());
            return 42;
        };
    }
};

// Calls `call` on a thread of its own and hands its answer back as a future.
template <class Call>
auto onThread(Call call) {
    // The async policy forces a real thread. A deferred call would not begin until its future was
    // read, and the test would wait for a start that never comes.
    return std::async(std::launch::async, std::move(call));
}

template <class T>
bool ready(std::future<T>& future) {
    // Ten seconds of real time, as a bound on a call that hangs.
    return future.wait_for(10s) == std::future_status::ready;
}

TEST(Deadline, AValueInTimeReachesTheCaller) {
    ManualClock clock;
    EXPECT_EQ(Deadline::wait(5, [] { return 7; }, clock), 7);
    // The work answers 0 if it is told that its time is already over, so 8 also shows that isOver
    // is false within the limit.
    EXPECT_EQ(Deadline::run(5, nullptr, [](const Deadline::IsOver& isOver) { return isOver() ? 0 : 8; }, {}, clock), 8);
    Deadline::Pool pool(2);
    EXPECT_EQ(Deadline::run(5, &pool, [](const Deadline::IsOver&) { return 9; }, {}, clock), 9);
}

TEST(Deadline, AnOverrunGivesNothingAtTheLimitAndIsOverFromThen) {
    ManualClock clock;
    HeldWork held;
    auto answer = onThread([&] { return Deadline::run(5, nullptr, held.work(), {}, clock); });
    held.started->wait();
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(4.5s);
    // At 4.5 of 5 seconds the caller must still be asleep; the next half second reaches the limit
    // exactly.
    EXPECT_EQ(clock.sleepers(), 1) << "returned before the limit";
    clock.advance(0.5s);
    ASSERT_TRUE(ready(answer));
    EXPECT_EQ(answer.get(), std::nullopt);
    held.release->count_down();
    // The work was still blocked when the caller left, and on its way out it learns that its time
    // is over.
    EXPECT_TRUE(held.overWhenDone->get_future().get());
}

TEST(Deadline, TheBlockingFormGivesNothingAtTheLimit) {
    ManualClock clock;
    auto release = std::make_shared<std::latch>(1);
    auto answer = onThread([&] {
        return Deadline::wait(3, [release] {
            release->wait();
            return std::string("late");
        }, clock);
    });
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(3s);
    ASSERT_TRUE(ready(answer));
    EXPECT_EQ(answer.get(), std::nullopt);
    release->count_down();
}

TEST(Deadline, AStopLongBeforeTheLimitGivesNothingAtOnce) {
    ManualClock clock;
    HeldWork held;
    std::stop_source stop;
    auto answer = onThread([&] { return Deadline::run(1000, nullptr, held.work(), stop.get_token(), clock); });
    held.started->wait();
    ASSERT_TRUE(clock.waitForSleepers(1));
    // The clock is never advanced here, so nothing but the stop can end the wait.
    stop.request_stop();
    ASSERT_TRUE(ready(answer)) << "the stop did not end the wait";
    EXPECT_EQ(answer.get(), std::nullopt);
    held.release->count_down();
    EXPECT_TRUE(held.overWhenDone->get_future().get());
}

// A pool of width 1 runs its jobs in turn: once a later caller has its value, every job
// queued before it has had its turn.
void drain(Deadline::Pool& pool, ManualClock& clock) {
    // ASSERT_EQ leaves only this helper when it fails; the calling test goes on.
    ASSERT_EQ(Deadline::run(1000, &pool, [](const Deadline::IsOver&) { return 1; }, {}, clock), 1);
}

TEST(Deadline, ACallerAlreadyStoppedGetsNothingAndItsWorkNeverRuns) {
    ManualClock clock;
    Deadline::Pool pool(1);
    std::stop_source stop;
    stop.request_stop();
    HeldWork held;
    EXPECT_EQ(Deadline::run(1000, &pool, held.work(), stop.get_token(), clock), std::nullopt);
    // Without this the count could be zero merely because the worker had not reached the job yet.
    drain(pool, clock);
    EXPECT_EQ(*held.ran, 0);
}

TEST(Deadline, AQueuedJobPastItsCallersLimitSkipsItsWork) {
    ManualClock clock;
    Deadline::Pool pool(1);
    HeldWork first, second;
    auto a = onThread([&] { return Deadline::run(5, &pool, first.work(), {}, clock); });
    first.started->wait();  // the first job holds the pool's one worker
    auto b = onThread([&] { return Deadline::run(5, &pool, second.work(), {}, clock); });
    // Both callers must be asleep before time moves. The second one's limit runs while its job is
    // still queued.
    ASSERT_TRUE(clock.waitForSleepers(2));
    clock.advance(5s);
    ASSERT_TRUE(ready(a) && ready(b));
    EXPECT_EQ(a.get(), std::nullopt);
    EXPECT_EQ(b.get(), std::nullopt);
    first.release->count_down();
    // Released although it should never run, so that a wrong run would show in the count instead
    // of blocking the drain.
    second.release->count_down();
    drain(pool, clock);
    EXPECT_EQ(*first.ran, 1);
    EXPECT_EQ(*second.ran, 0);
}

TEST(Deadline, ALimitOfZeroGivesNothingToWorkThatHasNotFinished) {
    ManualClock clock;
    HeldWork held;
    EXPECT_EQ(Deadline::run(0, nullptr, held.work(), {}, clock), std::nullopt);
    auto release = std::make_shared<std::latch>(1);
    EXPECT_EQ(Deadline::wait(0, [release] { release->wait(); return 1; }, clock), std::nullopt);
    // A limit below zero or not a number counts as zero instead of waiting forever.
    EXPECT_EQ(Deadline::wait(-1, [release] { release->wait(); return 1; }, clock), std::nullopt);
    EXPECT_EQ(Deadline::wait(std::nan(""), [release] { release->wait(); return 1; }, clock), std::nullopt);
    release->count_down();
    held.release->count_down();
}

TEST(Deadline, WorkThatThrowsGivesNothingAtOnce) {
    ManualClock clock;
    // The clock stands still, so the empty answer comes from the exception, which does not reach
    // the caller.
    EXPECT_EQ(Deadline::wait(1000, []() -> int { throw std::runtime_error("stuck"); }, clock), std::nullopt);
}

TEST(Deadline, APoolNeedsAWidth) { EXPECT_THROW(Deadline::Pool(0), std::invalid_argument); }

}  // namespace
}  // namespace larkspur
