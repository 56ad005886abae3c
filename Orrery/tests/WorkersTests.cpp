/*
 * Checks how background jobs hand their results back to the main thread, and what happens when a
 * job is cancelled or its owner goes first. The manual scheduler and workers run nothing by
 * themselves: runJobs carries out the jobs, and drain or advance then runs what was posted to the
 * main side, so a test can step in between the two. The LiveWorkers tests use real threads and the
 * Qt event loop, so they hold jobs on SettleOnce latches and wait with spinUntil.
 * LiveWorkers::busy belongs to the whole process, and tests compare it with the count they began
 * with.
 */
#include "Orrery/runtime/LiveWorkers.h"
#include "Orrery/runtime/QtMainScheduler.h"
#include "Orrery/runtime/SerialWork.h"
#include "Orrery/runtime/Weakly.h"
#include "Orrery/tests/EventLoop.h"
#include "testing/model/ManualScheduler.h"
#include "testing/model/ManualWorkers.h"

#include "LarkspurKit/SettleOnce.h"

#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace orrery;
using orrery::test::spinUntil;

namespace {

// `workers` is built from `main`, and members are initialised in the order they are declared, so
// `main` has to stay first.
struct ManualRuntime {
    std::shared_ptr<ManualScheduler> main = std::make_shared<ManualScheduler>();
    ManualWorkers workers{main};
};

TEST(SerialWork, SettlesOnlyOnceEveryQueuedJobHasRun) {
    const auto main = std::make_shared<ManualScheduler>();
    const auto workers = std::make_shared<ManualWorkers>(main);
    const auto saves = std::make_shared<SerialWork>(workers);
    EXPECT_TRUE(saves->settle(std::chrono::milliseconds(0))) << "nothing queued";
    std::vector<int> ran;
    saves->add([&] { ran.push_back(1); });
    saves->add([&] { ran.push_back(2); });
    // Nothing runs the manual workers while settle waits, so it can only time out and return
    // false.
    EXPECT_FALSE(saves->settle(std::chrono::milliseconds(1))) << "two jobs wait for a worker";
    workers->runJobs();
    // The main scheduler was never drained, so settling depends on the jobs alone and not on
    // anything posted to the main side.
    EXPECT_TRUE(saves->settle(std::chrono::milliseconds(0)));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// The counts follow both results through the two stages: two jobs pending and nothing to drain,
// then two jobs run, and only then two continuations drained.
TEST(ManualWorkers, AResultReachesItsContinuationOnlyWhenTheJobRanAndTheMainThreadDrained) {
    ManualRuntime runtime;
    // A unique_ptr cannot be copied, so this also shows that a result is moved all the way. The
    // optional tells a continuation that never ran from one that received null.
    std::optional<std::unique_ptr<std::string>> got;
    bool voidDone = false;
    runtime.workers.start([](std::stop_token) { return std::make_unique<std::string>("counted"); },
                          [&](std::unique_ptr<std::string> result) { got = std::move(result); });
    runtime.workers.start([](std::stop_token) {}, [&] { voidDone = true; });
    EXPECT_EQ(runtime.workers.pendingJobs(), 2);
    EXPECT_EQ(runtime.main->drain(), 0);
    EXPECT_EQ(runtime.workers.runJobs(), 2);
    EXPECT_FALSE(got);
    EXPECT_EQ(runtime.main->drain(), 2);
    ASSERT_TRUE(got && *got);
    EXPECT_EQ(**got, "counted");
    EXPECT_TRUE(voidDone);
}

TEST(ManualWorkers, ACancelledJobSeesTheStopAndItsResultIsDropped) {
    ManualRuntime runtime;
    bool sawStop = false;
    bool done = false;
    auto handle = runtime.workers.start(
        [&](std::stop_token stop) {
            sawStop = stop.stop_requested();
            return 1;
        },
        [&](int) { done = true; });
    // The cancel comes before the job has run. The job is still carried out, with its token
    // already stopped, and the 1 it returns never reaches the continuation.
    handle.cancel();
    runtime.workers.runJobs();
    runtime.main->drain();
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(done);
}

TEST(ManualWorkers, AResultCancelledAfterTheJobEndedIsDroppedToo) {
    ManualRuntime runtime;
    bool done = false;
    auto handle = runtime.workers.start([](std::stop_token) { return 1; }, [&](int) { done = true; });
    runtime.workers.runJobs();
    // The result is already waiting for the main thread here, so stopping the job is not enough:
    // the cancel also has to hold back a continuation that is queued.
    handle.cancel();
    runtime.main->drain();
    EXPECT_FALSE(done);
}

TEST(Weakly, AContinuationWhoseModelIsGoneDoesNothing) {
    ManualRuntime runtime;
    auto model = std::make_unique<QObject>();
    model->setObjectName("model");
    std::vector<std::string> seen;
    // The record is made from the owner's name and the value, so the first round gives "model1". A
    // second round that got through would add another entry.
    auto record = [&](QObject& owner, int value) { seen.push_back(owner.objectName().toStdString() + std::to_string(value)); };
    runtime.workers.start([](std::stop_token) { return 1; }, weakly(model.get(), record));
    runtime.workers.runJobs();
    runtime.main->drain();
    runtime.workers.start([](std::stop_token) { return 2; }, weakly(model.get(), record));
    runtime.workers.runJobs();
    // The model goes after the job has ended and before the drain, so the continuation must look
    // for its owner when it runs and not when it is queued.
    model.reset();
    runtime.main->drain();
    EXPECT_EQ(seen, (std::vector<std::string>{"model1"}));

    auto other = std::make_unique<QObject>();
    auto timer = weakly(other.get(), [&](QObject&) { seen.push_back("timer"); });
    // The same guard is used for a timer, where the callback takes the owner and no result. The
    // owner goes before the 5 are up, so `seen` keeps its one entry.
    runtime.main->after(5, timer);
    other.reset();
    runtime.main->advance(5);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(LiveWorkers, AJobRunsOffTheMainThreadAndItsResultArrivesOnIt) {
    auto main = std::make_shared<QtMainScheduler>();
    LiveWorkers workers(main);
    std::optional<std::thread::id> jobThread;
    std::optional<std::thread::id> doneThread;
    workers.start([](std::stop_token) { return std::this_thread::get_id(); },
                  [&](std::thread::id job) {
                      jobThread = job;
                      doneThread = std::this_thread::get_id();
                  });
    // The continuation sets `jobThread` before `doneThread`, so once the second has a value both
    // can be read.
    ASSERT_TRUE(spinUntil([&] { return doneThread.has_value(); }));
    EXPECT_NE(*jobThread, std::this_thread::get_id());
    EXPECT_EQ(*doneThread, std::this_thread::get_id());
}

TEST(LiveWorkers, CancellingAJobThatHangsStopsItAndDropsItsResultWithoutWaitingForIt) {
    auto main = std::make_shared<QtMainScheduler>();
    auto workers = std::make_unique<LiveWorkers>(main);
    // The latches are shared and the job captures them by value, because the job goes on after its
    // workers are destroyed.
    auto started = std::make_shared<larkspur::SettleOnce<bool>>();
    auto stopped = std::make_shared<larkspur::SettleOnce<bool>>();
    auto release = std::make_shared<larkspur::SettleOnce<bool>>();
    bool done = false;
    auto handle = workers->start(
        [started, stopped, release](std::stop_token stop) {
            started->settle(true);
            // A stop callback runs on the thread that requests the stop, so `stopped` settles
            // while the job's own thread is still blocked in the wait below.
            std::stop_callback onStop(stop, [&] { stopped->settle(true); });
            release->wait();  // a platform call that does not return by itself
            return 7;
        },
        [&](int) { done = true; });
    // Without this wait the cancel could come before the job has begun, and the test would not
    // cover a job that hangs.
    ASSERT_TRUE(started->waitFor(std::chrono::seconds(30)));
    handle.cancel();
    EXPECT_TRUE(stopped->waitFor(std::chrono::seconds(30)));
    workers.reset();  // returns at once although the job still hangs
    release->settle(true);
    bool barrierRan = false;
    // The job's continuation is posted to `main` after the release; give it every chance.
    ASSERT_TRUE(spinUntil([&] { return main.use_count() == 1; })) << "the job thread let the scheduler go";
    // Posted after the job thread is finished with the scheduler, so a continuation it had posted
    // would be ahead of this one. Once the barrier has run, `done` would have been set.
    main->post([&] { barrierRan = true; });
    ASSERT_TRUE(spinUntil([&] { return barrierRan; }));
    EXPECT_FALSE(done);
}

TEST(LiveWorkers, AJobCountsAsBusyUntilItAndWhatItHeldAreGone) {
    auto main = std::make_shared<QtMainScheduler>();
    LiveWorkers workers(main);
    const int64_t before = LiveWorkers::busy();
    auto release = std::make_shared<larkspur::SettleOnce<bool>>();
    bool done = false;
    workers.start([release](std::stop_token) { release->wait(); }, [&] { done = true; });
    // The job counts from the moment it is started, whether or not its thread has got going yet.
    EXPECT_EQ(LiveWorkers::busy(), before + 1);
    release->settle(true);
    ASSERT_TRUE(spinUntil([&] { return done; }));
    // The continuation can run before the job has finished cleaning up, so `done` alone does not
    // mean that the count has fallen.
    ASSERT_TRUE(spinUntil([&] { return LiveWorkers::busy() == before; }));
    EXPECT_EQ(release.use_count(), 1) << "the job's captures went before it stopped counting";
}

// Giving the heaps' pages back walks every heap with its lock held: it comes once, after the
// work that asked for it and whatever else was under way, and not as every job ends.
TEST(LiveWorkers, MemoryGoesBackOnceWhenTheJobsUnderWayHaveEnded) {
    auto main = std::make_shared<QtMainScheduler>();
    LiveWorkers workers(main);
    const int64_t before = LiveWorkers::busy();
    // Atomic, so the callback may count from a worker thread while this thread reads.
    std::atomic<int> released{0};
    auto hold = std::make_shared<larkspur::SettleOnce<bool>>();
    bool done = false;
    workers.start([hold](std::stop_token) { hold->wait(); }, [&] { done = true; });
    LiveWorkers::releaseWhenIdle([&] { ++released; });
    // The release's own job ends while the held one goes on.
    ASSERT_TRUE(spinUntil([&] { return LiveWorkers::busy() == before + 1; }));
    EXPECT_EQ(released.load(), 0);
    hold->settle(true);
    ASSERT_TRUE(spinUntil([&] { return released.load() == 1; }));
    ASSERT_TRUE(spinUntil([&] { return done; }));

    // Later jobs give nothing back of themselves.
    bool again = false;
    workers.start([](std::stop_token) {}, [&] { again = true; });
    // Waiting for the count as well as `again` means the job is wholly over before `released` is
    // read, so a release made as it ended would show.
    ASSERT_TRUE(spinUntil([&] { return again && LiveWorkers::busy() == before; }));
    EXPECT_EQ(released.load(), 1);

    // Asked for with nothing under way, it comes at once.
    LiveWorkers::releaseWhenIdle([&] { ++released; });
    ASSERT_TRUE(spinUntil([&] { return released.load() == 2; }));
}

}  // namespace
