// The event loop's stale and duplicate results: a job fetched again after a pause while its
// first task still ends, and a failure of a launch that is no longer the job's latest. And
// the jobs handed ahead of their turn once the run is paused, stopped or offline.
#include "OrreryCore/run/BackupDriver.h"

#include "LarkspurKit/Workers.h"
#include "testing/ManualClock.h"
#include "testing/MemoryCatalogStore.h"
#include "testing/MemoryDrive.h"
#include "testing/RunFixture.h"
#include "testing/ScriptedPhotoSource.h"
#include "testing/SwitchedNetworkWatch.h"
#include "testing/BackupDriverProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <set>

namespace orrery::test {
namespace {

using namespace std::chrono_literals;

// Which read of the source runs on this thread, and whether it has returned: the job
// task's progress reports after its read tell where the task stands.
thread_local int64_t readOnThisThread = 0;
thread_local bool readReturned = false;

// A library that numbers its reads and keeps each read's stop, so that a test can hold a
// job task at a chosen point until the loop has cancelled it.
class NumberedReads : public PhotoSource {
public:
    explicit NumberedReads(std::shared_ptr<ScriptedPhotoSource> inner) : inner_(std::move(inner)) {}

    LibrarySnapshot snapshot(std::stop_token stop) override { return inner_->snapshot(stop); }
    std::map<std::string, std::vector<ResourceRow>> resources(const std::vector<std::string>& ids,
                                                              std::stop_token stop) override {
        return inner_->resources(ids, stop);
    }
    void read(const ResourceRow& resource, const std::string& assetId, bool network,
              const std::function<void()>& fromNetwork, const Chunk& chunk, std::stop_token stop) override {
        int64_t number = 0;
        {
            std::scoped_lock lock(mutex_);
            number = ++reads_;
            stops_[number] = stop;
        }
        // The job task that reads runs on one of the process's workers: told when it has
        // returned, as its own thread would have ended.
        if (!larkspur::Workers::afterThisJob([this, number] {
                {
                    std::scoped_lock lock(mutex_);
                    ended_.insert(number);
                }
                taskEnded_.notify_all();
            }))
            ADD_FAILURE() << "a read outside a job task";
        readOnThisThread = number;
        readReturned = false;
        if (beforeRead) beforeRead(number);
        inner_->read(resource, assetId, network, fromNetwork, chunk, stop);
        readReturned = true;
    }

    // Called on the read's thread before it reads.
    std::function<void(int64_t read)> beforeRead;

    // Waits (bounded, as a guard against a broken test) until the stop of the read is
    // requested; whether it was.
    bool waitUntilStopped(int64_t read) {
        std::stop_token stop;
        {
            std::scoped_lock lock(mutex_);
            stop = stops_.at(read);
        }
        std::mutex m;
        std::condition_variable_any never;
        std::unique_lock lock(m);
        never.wait_for(lock, stop, 10s, [] { return false; });
        return stop.stop_requested();
    }
    // Waits (bounded) until the job task that made the read has returned; whether it has.
    bool waitUntilTaskEnded(int64_t read) {
        std::unique_lock lock(mutex_);
        return taskEnded_.wait_for(lock, 10s, [&] { return ended_.contains(read); });
    }

private:
    std::shared_ptr<ScriptedPhotoSource> inner_;
    std::mutex mutex_;
    int64_t reads_ = 0;
    std::map<int64_t, std::stop_token> stops_;
    std::set<int64_t> ended_;  // the reads whose job task has returned
    std::condition_variable taskEnded_;
};

class DriverLoop : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemoryDrive> drive = std::make_shared<MemoryDrive>();
    std::shared_ptr<ScriptedPhotoSource> scripted = std::make_shared<ScriptedPhotoSource>();
    std::shared_ptr<NumberedReads> source = std::make_shared<NumberedReads>(scripted);
    std::shared_ptr<MemoryCatalogStore> store = std::make_shared<MemoryCatalogStore>();
    RunSettings settings = testSettings();
    std::unique_ptr<BackupDriver> driver;

    DriverLoop() {
        drive->setFreeBytes(int64_t{1} << 40);
        settings.atOnce = 1;
    }

    void make(BackupDriver::ProgressCallback onProgress) {
        driver = std::make_unique<BackupDriver>(BackupDriver::Ports{source, drive, store,
                                                                    std::make_shared<SwitchedNetworkWatch>()},
                                                settings, std::move(onProgress), clock);
    }

    // The part paths of the drive's calls of `op`, in order.
    std::vector<std::string> partsOf(DriveOp op) const {
        std::vector<std::string> out;
        for (const DriveCall& call : drive->calls())
            if (call.op == op) out.push_back(call.path);
        return out;
    }
};

// Jobs are handed over ahead of their turn. Those still waiting for it when the run pauses
// end as cancelled without a read or a part: only the job that was running touched the
// source and the drive.
TEST_F(DriverLoop, aPauseEndsTheJobsWaitingForTheirTurnWithoutAReadOrAPart) {
    const auto photos = somePhotos(3);
    const auto planner = planPhotos(*scripted, photos);
    scripted->hangRead(photos[0].id, photos[0].filename);
    make({});
    BackupDriverProbe(*driver).planWith(planner);
    auto running = std::async(std::launch::async, [&] { return driver->run(); });

    ASSERT_TRUE(scripted->waitUntilHanging(1));
    driver->pause();
    driver->stop(StopReason::user());
    const RunReport report = running.get();

    EXPECT_EQ(report.stop, StopReason::user());
    EXPECT_EQ(report.copied, 0);
    EXPECT_EQ(scripted->readsStarted(), 1);
    // The running job's one part, given up with its cancelled read; a job that started after
    // its cancel would have made and given up one of its own.
    EXPECT_EQ(partsOf(DriveOp::discard).size(), 1u);
    EXPECT_TRUE(drive->partFiles().empty());
}

// P0 is downloaded. Its first task, past its last cancellation check, sees a pause and a
// resume posted ahead of its `done`, so the loop fetches P0 again before it takes the first
// result. The second task is held after its own last check until the loop, taking the
// first result, has cancelled it; its success then arrives for a job already accepted.
TEST_F(DriverLoop, aJobFetchedAgainAfterAPauseTakesTheFirstResultAndDiscardsTheLaterSuccess) {
    auto photos = somePhotos(2);
    photos[0].inCloud = true;
    const auto planner = planPhotos(*scripted, photos);
    // P1 waits until the test has seen the later success discarded, so the loop is still
    // running (not draining) when that result comes.
    scripted->hangRead(photos[1].id, photos[1].filename);

    std::mutex lock;
    std::condition_variable changed;
    bool secondAtItsEnd = false;
    bool secondCancelled = false;
    make([&](const RunProgress& p) {
        // Only a job task's report of its download's end comes on its thread after its read.
        if (!readReturned || p.downloading != 0) return;
        if (readOnThisThread == 1) {
            driver->pause();
            driver->resume();
            // The first `done` follows only once the second task is past its last check.
            std::unique_lock hold(lock);
            changed.wait_for(hold, 10s, [&] { return secondAtItsEnd; });
        } else if (readOnThisThread == 2) {
            {
                std::scoped_lock hold(lock);
                secondAtItsEnd = true;
            }
            changed.notify_all();
            const bool stopped = source->waitUntilStopped(2);
            std::scoped_lock hold(lock);
            secondCancelled = stopped;
        }
    });
    BackupDriverProbe(*driver).planWith(planner);
    auto running = std::async(std::launch::async, [&] { return driver->run(); });

    ASSERT_TRUE(scripted->waitUntilHanging(1));
    // The later success is discarded by the loop while P1 still runs.
    for (int i = 0; i < 10'000 && drive->callCount(DriveOp::discard) == 0; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(drive->callCount(DriveOp::discard), 1);
    scripted->releaseHangingReads();
    const RunReport report = running.get();

    EXPECT_TRUE(secondCancelled);  // the loop cancelled the newer task when it took the first result
    EXPECT_EQ(report.stop, std::nullopt);
    EXPECT_EQ(report.copied, 2);
    EXPECT_TRUE(report.skipped.empty());
    const auto reads = scripted->reads();
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_EQ(reads[0].end, ReadRecord::End::delivered);
    EXPECT_EQ(reads[1].end, ReadRecord::End::delivered);  // P0 a second time, and it succeeded too

    // The first task's part was committed, the second one's discarded.
    const auto sealed = partsOf(DriveOp::seal);
    ASSERT_EQ(sealed.size(), 3u);
    EXPECT_EQ(partsOf(DriveOp::discard), std::vector<std::string>{sealed[1]});
    const auto verified = partsOf(DriveOp::verify);
    EXPECT_NE(std::find(verified.begin(), verified.end(), sealed[0]), verified.end());
    EXPECT_EQ(std::find(verified.begin(), verified.end(), sealed[1]), verified.end());
    EXPECT_TRUE(drive->partFiles().empty());
    EXPECT_EQ(drive->bytes("2024/05/" + photos[0].filename), photos[0].bytes);
    EXPECT_FALSE(drive->bytes("2024/05/IMG_0 (2).JPG"));
    EXPECT_EQ(driver->progress().downloaded, 1);  // one download counted for the job
}

// P0 is downloaded; its first task, past its last cancellation check, sees a pause and a
// resume, so the loop fetches P0 again. This time the second task's result lands and ends
// the run, and the state machine lets the job go; the first task's success comes only
// while the loop drains (waiting for the tasks still out), for a job no longer there.
TEST_F(DriverLoop, aSuccessThatComesAfterItsJobLandedIsDiscardedInTheDrain) {
    auto photos = somePhotos(1);
    photos[0].inCloud = true;
    const auto planner = planPhotos(*scripted, photos);
    std::atomic<bool> paused = false;
    std::atomic<bool> draining = false;
    make([&](const RunProgress& p) {
        if (!readReturned || p.downloading != 0 || readOnThisThread != 1 || paused.exchange(true)) return;
        driver->pause();
        driver->resume();
        // The drain's wait for the tasks still out is the one sleeper of 1.5 s on the clock.
        for (int i = 0; i < 10'000 && !draining; ++i) {
            for (const larkspur::Clock::Instant deadline : clock->deadlines())
                if (deadline == larkspur::later(clock->now(), 1500ms)) draining = true;
            if (!draining) std::this_thread::sleep_for(1ms);
        }
    });
    BackupDriverProbe(*driver).planWith(planner);
    const RunReport report = driver->run();

    EXPECT_TRUE(draining);
    EXPECT_EQ(report.stop, std::nullopt);
    EXPECT_EQ(report.copied, 1);
    const auto reads = scripted->reads();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].end, ReadRecord::End::delivered);
    EXPECT_EQ(reads[1].end, ReadRecord::End::delivered);
    // One part was read back and named, the other discarded and never read back.
    const auto sealed = partsOf(DriveOp::seal);
    ASSERT_EQ(sealed.size(), 2u);
    const auto discarded = partsOf(DriveOp::discard);
    ASSERT_EQ(discarded.size(), 1u);
    const auto verified = partsOf(DriveOp::verify);
    EXPECT_EQ(std::find(verified.begin(), verified.end(), discarded[0]), verified.end());
    const std::string& named = sealed[0] == discarded[0] ? sealed[1] : sealed[0];
    EXPECT_NE(std::find(verified.begin(), verified.end(), named), verified.end());
    EXPECT_TRUE(drive->partFiles().empty());
    EXPECT_EQ(drive->bytes("2024/05/" + photos[0].filename), photos[0].bytes);
    EXPECT_FALSE(drive->bytes("2024/05/IMG_0 (2).JPG"));
}

// P0's first read fails with `gone` (which would skip the job) after a pause and a resume
// fetched it again; the failure arrives while the newer launch still runs and is ignored:
// the newer launch decides.
TEST_F(DriverLoop, aFailureFromAStaleLaunchCausesNoEvent) {
    auto photos = somePhotos(1);
    photos[0].inCloud = true;
    const auto planner = planPhotos(*scripted, photos);
    scripted->failRead(photos[0].id, photos[0].filename, SourceFailure::gone(), ReadAt{.read = 1, .afterChunks = 1});
    // The second read begins only once the first task has posted its result.
    source->beforeRead = [&](int64_t read) {
        if (read == 2) {
            EXPECT_TRUE(source->waitUntilTaskEnded(1));
        }
    };
    std::atomic<bool> paused = false;
    make([&](const RunProgress& p) {
        // The failing first task's report that its download ended, before it posts `done`.
        if (readOnThisThread == 1 && !readReturned && p.downloading == 0 && !scripted->reads().empty() &&
            !paused.exchange(true)) {
            driver->pause();
            driver->resume();
        }
    });
    BackupDriverProbe(*driver).planWith(planner);
    const RunReport report = driver->run();

    EXPECT_EQ(report.stop, std::nullopt);
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_EQ(report.copied, 1);
    const auto reads = scripted->reads();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].end, ReadRecord::End::failed);
    EXPECT_EQ(reads[1].end, ReadRecord::End::delivered);
    EXPECT_EQ(drive->bytes("2024/05/" + photos[0].filename), photos[0].bytes);
}

// Holds the first call that passes it until the test lets it go.
class FirstCallHold {
public:
    void pass() {
        std::unique_lock lock(mutex_);
        if (calls_++ != 0) return;
        holding_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, 10s, [&] { return released_; });
    }
    // Waits (bounded) until the first call is held; whether it is.
    bool waitUntilHolding() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return holding_; });
    }
    void release() {
        {
            std::scoped_lock lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t calls_ = 0;
    bool holding_ = false;
    bool released_ = false;
};

// A store whose first batch save waits until the test lets it go: the commits are held
// there, and once a second batch waits behind it, the run's loop is held handing over a
// third, unable to hear of anything, while the lanes go on.
class HeldStore : public MemoryCatalogStore {
public:
    void putBatch(const std::vector<const CatalogEntry*>& entries, const std::optional<JobCarry>& carry) override {
        first.pass();
        MemoryCatalogStore::putBatch(entries, carry);
    }
    FirstCallHold first;
};

// A drive whose first full flush waits until the test lets it go, as a slow drive's flush
// waits for its medium.
class SlowFirstFlushDrive : public MemoryDrive {
public:
    void fullSync() override {
        first.pass();
        MemoryDrive::fullSync();
    }
    FirstCallHold first;
};

// The loop hands eight jobs a lane ahead. While the first batch's full flush waits on the
// drive, the loop goes on taking the jobs that end and handing out the next ones: the lane
// reads on past those eight, through a second batch waiting behind the first and a third,
// and every photo lands once the flush returns.
TEST_F(DriverLoop, aBatchWaitingForItsFlushDoesNotHoldUpTheJobsAfterIt) {
    auto slow = std::make_shared<SlowFirstFlushDrive>();
    slow->setFreeBytes(int64_t{1} << 40);
    drive = slow;
    settings.batchFiles = 4;
    const auto photos = somePhotos(20);
    make({});
    BackupDriverProbe(*driver).planWith(planPhotos(*scripted, photos));
    auto running = std::async(std::launch::async, [&] { return driver->run(); });

    ASSERT_TRUE(slow->first.waitUntilHolding());
    EXPECT_TRUE(scripted->waitUntilStarted(16));
    slow->first.release();
    const RunReport report = running.get();
    EXPECT_EQ(report.stop, std::nullopt);
    EXPECT_EQ(report.copied, 20);
    for (const PlannedPhoto& photo : photos) EXPECT_EQ(drive->bytes("2024/05/" + photo.filename), photo.bytes);
    EXPECT_TRUE(drive->partFiles().empty());
}

// What holds the run: the user's pause or stop, or a job that finds the library offline.
enum class Hold { pause, stop, offline };

std::string holdName(const ::testing::TestParamInfo<Hold>& info) {
    switch (info.param) {
        case Hold::pause: return "pause";
        case Hold::stop: return "stop";
        case Hold::offline: return "offline";
    }
    return "unknown";
}

class DriverHold : public DriverLoop, public ::testing::WithParamInterface<Hold> {
protected:
    std::shared_ptr<HeldStore> held = std::make_shared<HeldStore>();
    std::shared_ptr<SwitchedNetworkWatch> network = std::make_shared<SwitchedNetworkWatch>();
    std::mutex shownLock;
    std::condition_variable shownChanged;
    RunProgress shown;  // guarded by shownLock: the report with the highest sequence
    std::vector<RunProgress> reports;  // guarded by shownLock: every report, as sent

    DriverHold() {
        store = held;
        settings.batchFiles = 1;  // each job committed as soon as it is taken
    }

    void makeHeld() {
        driver = std::make_unique<BackupDriver>(
            BackupDriver::Ports{source, drive, store, network}, settings,
            [this](const RunProgress& p) {
                {
                    std::scoped_lock lock(shownLock);
                    if (p.sequence > shown.sequence) shown = p;
                    reports.push_back(p);
                }
                shownChanged.notify_all();
            },
            clock);
    }
    // Waits (bounded) until a report shows `files` files done; whether one did.
    bool waitUntilShown(int64_t files) {
        std::unique_lock lock(shownLock);
        return shownChanged.wait_for(lock, 10s, [&] { return shown.filesDone == files; });
    }
    RunProgress lastShown() {
        std::scoped_lock lock(shownLock);
        return shown;
    }
    // Waits (bounded) until a report says the run is held; whether one did.
    bool waitUntilHeld() {
        std::unique_lock lock(shownLock);
        return shownChanged.wait_for(lock, 10s, [&] { return shown.held; });
    }
    std::vector<RunProgress> allReports() {
        std::scoped_lock lock(shownLock);
        return reports;
    }
};

// One lane, eight jobs handed to it ahead of their turn. P0 to P2 are written: P0's commit is
// held saving its batch, P1's waits behind it and the loop is held handing P2's over; P3 has
// begun reading when the run is held (or its read finds the library offline). The jobs
// handed after P3 end without a read although the loop has not heard of the hold yet; P3,
// which had begun, still lands and is shown. A paused or offline run takes the others up
// again when it resumes.
TEST_P(DriverHold, noJobThatHadNotBegunReadingReadsOnceTheRunIsHeld) {
    const Hold hold = GetParam();
    const auto photos = somePhotos(10);
    const auto planner = planPhotos(*scripted, photos);
    if (hold == Hold::offline) {
        scripted->failRead(photos[3].id, photos[3].filename, SourceFailure::offline(), ReadAt{.read = 1});
        network->close();
    } else {
        scripted->hangRead(photos[3].id, photos[3].filename, ReadAt{.read = 1});
    }
    makeHeld();
    BackupDriverProbe probe(*driver);
    probe.planWith(planner);
    auto running = std::async(std::launch::async, [&] { return driver->run(); });

    ASSERT_TRUE(held->first.waitUntilHolding());
    if (hold != Hold::offline) {
        ASSERT_TRUE(scripted->waitUntilHanging(1));
        if (hold == Hold::pause) driver->pause();
        else driver->stop(StopReason::user());
        scripted->releaseHangingReads();
    }
    ASSERT_TRUE(probe.waitUntilLanesIdle());
    EXPECT_EQ(scripted->readsStarted(), 4);
    held->first.release();

    RunReport report;
    switch (hold) {
        case Hold::pause:
            // P3 lands while the run is paused, and the count shown follows it; only then is
            // the run held, and no report says so with fewer files.
            EXPECT_TRUE(waitUntilShown(4));
            ASSERT_TRUE(waitUntilHeld());
            for (const RunProgress& p : allReports()) {
                if (p.held) {
                    EXPECT_EQ(p.filesDone, 4) << "held before P3 landed, report " << p.sequence;
                }
            }
            EXPECT_EQ(scripted->readsStarted(), 4);
            driver->resume();
            report = running.get();
            EXPECT_FALSE(lastShown().held) << "resumed";
            EXPECT_EQ(report.copied, 10);
            EXPECT_EQ(scripted->readsStarted(), 10);
            break;
        case Hold::stop:
            report = running.get();
            EXPECT_EQ(report.stop, StopReason::user());
            EXPECT_EQ(report.copied, 4);
            EXPECT_EQ(scripted->readsStarted(), 4);
            break;
        case Hold::offline:
            ASSERT_TRUE(network->waitUntilWaiting(1));
            EXPECT_EQ(scripted->readsStarted(), 4);
            network->open();
            report = running.get();
            EXPECT_EQ(report.copied, 10);
            EXPECT_EQ(scripted->readsStarted(), 11);  // P3 read again once the network is back
            break;
    }
    EXPECT_EQ(lastShown().filesDone, report.copied);
    EXPECT_TRUE(drive->partFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Holds, DriverHold, ::testing::Values(Hold::pause, Hold::stop, Hold::offline), holdName);

}  // namespace
}  // namespace orrery::test
