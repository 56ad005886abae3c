#include "LarkspurKit/Workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <vector>

namespace larkspur {
namespace {

TEST(Workers, JobsOneAfterAnotherRunOnWorkersAlreadyThere) {
    WorkerTask([] {}).join();  // at least one worker, whatever ran before
    const size_t before = Workers::made();
    std::atomic<int> ran{0};
    for (int i = 0; i < 1000; ++i) WorkerTask([&] { ++ran; }).join();
    EXPECT_EQ(ran.load(), 1000);
    // A thread per job would have made 1,000; a worker finishing its job as the next one
    // comes makes the pool grow by one now and then, up to the kept number.
    EXPECT_LT(Workers::made() - before, 100u);
}

TEST(Workers, AJobThatWaitsForLaterJobsNeverWaitsBehindThem) {
    // Every job waits until all have started: they must all run at once, beyond the kept number.
    const size_t count = Workers::kept() + 3;
    std::latch allStarted(static_cast<std::ptrdiff_t>(count));
    std::vector<WorkerTask> tasks;
    for (size_t i = 0; i < count; ++i) tasks.emplace_back([&] { allStarted.arrive_and_wait(); });
    for (WorkerTask& task : tasks) task.join();
    EXPECT_GE(Workers::alive(), Workers::kept());
}

TEST(WorkerTask, IsAskedToStopAndWaitedForAsItGoesAndItsCapturesGoBeforeTheJoinReturns) {
    auto held = std::make_shared<int>(1);
    std::atomic<bool> sawStop{false};
    {
        WorkerTask task([held, &sawStop](std::stop_token stop) {
            while (!stop.stop_requested()) std::this_thread::yield();
            sawStop = true;
        });
        EXPECT_FALSE(task.done());
    }
    EXPECT_TRUE(sawStop.load());
    EXPECT_EQ(held.use_count(), 1) << "the job's copy went before the task counted as ended";

    WorkerTask joined([held] {});
    joined.join();
    EXPECT_FALSE(joined.joinable());
    EXPECT_EQ(held.use_count(), 1);
}

TEST(WorkerTask, TheJobItselfCanLetItsOwnTaskGoWithoutWaitingForItself) {
    auto task = std::make_shared<WorkerTask>();
    std::latch made(1);
    std::atomic<bool> ranHere{false};
    std::atomic<bool> finished{false};
    *task = WorkerTask([&] {
        made.wait();
        ranHere = task->runsHere();
        task->join();  // from the job itself: let go, not waited for
        finished = true;
    });
    // Keeps the task's handle alive in the job while the test thread no longer waits on it.
    WorkerTask* const raw = task.get();
    made.count_down();
    while (!finished.load()) std::this_thread::yield();
    EXPECT_TRUE(ranHere.load());
    EXPECT_FALSE(raw->joinable());
    EXPECT_FALSE(WorkerTask().runsHere());
}

}  // namespace
}  // namespace larkspur
