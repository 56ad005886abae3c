/*
 * Holds two main-thread schedulers to the same promises: posted tasks run in order, a delayed task
 * runs once, and a cancelled one never runs. The manual scheduler moves only when a test calls
 * drain or advance, so its tests can name exact virtual times. The Qt one needs a turning event
 * loop, so its tests spin until a condition holds.
 */
#include "Orrery/runtime/QtMainScheduler.h"
#include "Orrery/tests/EventLoop.h"
#include "Orrery/tests/RecordingTimerCalls.h"
#include "testing/model/ManualScheduler.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace orrery;
using orrery::test::spinUntil;

namespace {

TEST(ManualMainScheduler, PostsRunInOrderOnDrainWithThoseTheyPost) {
    ManualScheduler main;
    std::vector<std::string> ran;
    main.post([&] {
        ran.push_back("a");
        main.post([&] { ran.push_back("c"); });
    });
    main.post([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    // The count takes in c: a and b are queued, running a adds c behind b, and the same drain goes
    // on until 3 tasks have run.
    EXPECT_EQ(main.drain(), 3);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ManualMainScheduler, TimersRunInDeadlineOrderAtTheirDeadlineAndACancelledOneNever) {
    ManualScheduler main;
    std::vector<std::pair<std::string, double>> ran;
    // The inner lambda copies name, because the parameter is gone by the time the timer fires; ran
    // and main outlive it and are held by reference.
    auto note = [&](std::string name) { return [&, name] { ran.emplace_back(name, main.now()); }; };
    main.after(30, note("late"));
    auto cancelled = main.after(10, note("cancelled"));
    main.after(10, [&] {
        ran.emplace_back("first", main.now());
        main.post(note("posted by first"));
    });
    main.after(10, note("second at 10"));
    cancelled.cancel();
    // Cancelling the same handle twice must change nothing more: three timers are still pending
    // below.
    cancelled.cancel();

    main.advance(9.5);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(main.pendingTimers(), 3);
    main.advance(0.5);
    // 9.5 + 0.5 lands exactly on 10, so a deadline counts as reached at its own time. The task
    // posted by the first timer runs before the second timer due at that same moment.
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, double>>{{"first", 10}, {"posted by first", 10}, {"second at 10", 10}}));
    main.advance(100);
    EXPECT_EQ(ran.back(), (std::pair<std::string, double>{"late", 30}));
    EXPECT_EQ(ran.size(), 4u);
    // The clock ends where the advances lead, 9.5 + 0.5 + 100, not at the last deadline of 30.
    EXPECT_EQ(main.now(), 110);
    EXPECT_EQ(main.pendingTimers(), 0);
}

TEST(ManualMainScheduler, ATimerCancelledByAnEarlierOneInTheSameAdvanceNeverRuns) {
    ManualScheduler main;
    bool ranLater = false;
    MainScheduler::Handle later = main.after(5, [&] { ranLater = true; });
    // One advance crosses both deadlines, so cancellation has to be honoured when a timer's turn
    // comes, not just when the advance begins.
    main.after(1, [&] { later.cancel(); });
    main.advance(10);
    EXPECT_FALSE(ranLater);
}

TEST(ManualMainScheduler, AHandleOutlivingItsTimerOrItsSchedulerCancelsNothing) {
    ManualScheduler main;
    int runs = 0;
    MainScheduler::Handle ran = main.after(1, [&] { ++runs; });
    main.advance(1);
    main.after(1, [&] { ++runs; });
    ran.cancel();  // its timer is gone: the next one is not touched
    EXPECT_EQ(main.pendingTimers(), 1);
    main.advance(1);
    EXPECT_EQ(runs, 2);

    // A scheduler that goes takes its timers' tasks with it; a handle cancelled later
    // reaches nothing.
    auto held = std::make_shared<int>(0);
    // The task takes over the only shared owner, so this weak pointer expires exactly when the
    // task is destroyed.
    const std::weak_ptr<int> watched = held;
    MainScheduler::Handle outliving;
    {
        ManualScheduler gone;
        outliving = gone.after(1, [held = std::move(held)] { ++*held; });
    }
    EXPECT_TRUE(watched.expired());
    outliving.cancel();
}

TEST(QtMainScheduler, APostFromAnotherThreadRunsOnTheMainThreadInOrder) {
    QtMainScheduler main;
    std::vector<int> ran;            // touched only by tasks, on the main thread
    std::vector<QThread*> threads;  // likewise
    // The main thread runs the loop while the other thread posts.
    std::jthread poster([&] {
        // The poster is declared last, so its destructor joins the thread before the vectors and
        // the scheduler go, even when the assertion below returns early.
        for (int i = 0; i < 100; ++i)
            main.post([&, i] {
                ran.push_back(i);
                threads.push_back(QThread::currentThread());
            });
    });
    ASSERT_TRUE(spinUntil([&] { return ran.size() == 100; }));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
    for (QThread* thread : threads) EXPECT_EQ(thread, QThread::currentThread());
}

TEST(QtMainScheduler, ADelayRunsOnceOnABootTimeTimerAndACancelledOneNever) {
    // Declared before the scheduler that reports to it, so it is destroyed after it.
    test::RecordingTimerCalls calls;
    QtMainScheduler main(calls);
    int cancelledRuns = 0;
    int runs = 0;
    auto cancelled = main.after(0, [&] { ++cancelledRuns; });
    cancelled.cancel();
    main.after(0.02, [&] { ++runs; });
    // Both were due at once; the later one going off shows the cancelled one had its chance.
    ASSERT_TRUE(spinUntil([&] { return runs == 1; }));
    main.after(0.01, [&] { ++runs; });
    ASSERT_TRUE(spinUntil([&] { return runs == 2; }));
    EXPECT_EQ(cancelledRuns, 0);
    // Three delays were asked for, the cancelled one included, and each made its own timer.
    // CLOCK_BOOTTIME also counts time the computer spends suspended.
    EXPECT_EQ(calls.clocks, (std::vector<clockid_t>{CLOCK_BOOTTIME, CLOCK_BOOTTIME, CLOCK_BOOTTIME}));
    ASSERT_TRUE(spinUntil([&] { return calls.open == 0; })) << "each timer closes once it went off or was cancelled";
}

TEST(QtMainScheduler, WithoutATimerFromTheSystemADelayStillRuns) {
    test::RecordingTimerCalls calls;
    // EMFILE is the error for a process that has no file descriptors left; the delay then has to
    // be kept without the system timer.
    calls.failCreate = EMFILE;
    QtMainScheduler main(calls);
    bool ran = false;
    main.after(0.01, [&] { ran = true; });
    EXPECT_TRUE(spinUntil([&] { return ran; }));
}

TEST(QtMainScheduler, PostsWaitingWhenTheSchedulerGoesNeverRun) {
    bool ran = false;
    auto main = std::make_unique<QtMainScheduler>();
    main->post([&] { ran = true; });
    main.reset();
    // A post made later, on a second scheduler, shows that the event loop has turned. Without it
    // the last check could pass simply because nothing had run yet.
    QtMainScheduler barrier;
    bool barrierRan = false;
    barrier.post([&] { barrierRan = true; });
    ASSERT_TRUE(spinUntil([&] { return barrierRan; }));
    EXPECT_FALSE(ran);
}

}  // namespace
