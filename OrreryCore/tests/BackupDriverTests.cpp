#include "OrreryCore/run/BackupDriver.h"
#include "OrreryCore/run/BackupDriverState.h"  // a job's result

#include "LarkspurKit/Json.h"
#include "LarkspurKit/Sha256.h"
#include "LarkspurKit/Workers.h"
#include "OrreryCore/texts/Words.h"
#include "testing/ManualClock.h"
#include "testing/MemoryCatalogStore.h"
#include "testing/MemoryDrive.h"
#include "testing/RunFixture.h"
#include "testing/ScriptedPhotoSource.h"
#include "testing/SwitchedNetworkWatch.h"
#include "testing/BackupDriverProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace orrery::test {
namespace {

using namespace std::chrono_literals;

std::string sha(std::string_view bytes) {
    return larkspur::Sha256::hexOf(bytes);
}

// Waits (bounded, as a guard against a broken test) until `ready` holds.
bool eventually(const std::function<bool()>& ready) {
    for (int i = 0; i < 10'000; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return ready();
}

// A store that notes, at every saved entry, how many full flushes the drive had done.
class WatchedStore : public MemoryCatalogStore {
public:
    explicit WatchedStore(std::shared_ptr<MemoryDrive> drive) : drive_(std::move(drive)) {}
    void put(const CatalogEntry& entry) override {
        syncsAtPut.push_back(drive_->callCount(DriveOp::fullSync));
        MemoryCatalogStore::put(entry);
    }
    std::vector<int64_t> syncsAtPut;

private:
    std::shared_ptr<MemoryDrive> drive_;
};

// A drive that notes, as the closing writes the checksum list, how many of the parts it
// made for photos are still held by anyone.
class PartCountingDrive : public MemoryDrive {
public:
    PartHandle makePart() override {
        PartHandle part = MemoryDrive::makePart();
        std::scoped_lock hold(lock_);
        made_.push_back(part);
        return part;
    }
    void write(ByteView bytes, const std::string& path, const std::optional<std::string>& replacing) override {
        if (path == "Backup info/checksums.sha256" && !heldAtChecksums) {
            std::scoped_lock hold(lock_);
            heldAtChecksums = std::ranges::count_if(made_, [](const auto& part) { return !part.expired(); });
        }
        MemoryDrive::write(bytes, path, replacing);
    }
    std::optional<int64_t> heldAtChecksums;

private:
    std::mutex lock_;
    std::vector<std::weak_ptr<DrivePart>> made_;
};

class Driver : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<MemoryDrive> drive = std::make_shared<MemoryDrive>();
    std::shared_ptr<ScriptedPhotoSource> source = std::make_shared<ScriptedPhotoSource>();
    std::shared_ptr<WatchedStore> store = std::make_shared<WatchedStore>(drive);
    std::shared_ptr<SwitchedNetworkWatch> network = std::make_shared<SwitchedNetworkWatch>();
    RunSettings settings = testSettings();

    Driver() { drive->setFreeBytes(int64_t{1} << 40); }

    std::unique_ptr<BackupDriver> make(BackupDriver::ProgressCallback onProgress = {}) {
        return std::make_unique<BackupDriver>(BackupDriver::Ports{source, drive, store, network}, settings,
                                              std::move(onProgress), clock);
    }

    // The drive calls that make up commits, in order.
    std::vector<DriveOp> commitCalls() const {
        std::vector<DriveOp> ops;
        for (const DriveCall& call : drive->calls()) {
            // The closing writes the catalog copy through a part of its own, not in a commit.
            if (call.path == "Backup info/catalog.sqlite") continue;
            if (call.op == DriveOp::fullSync || call.op == DriveOp::verify || call.op == DriveOp::place) ops.push_back(call.op);
        }
        return ops;
    }
};

// ---- A hand-made plan, end to end ----

TEST_F(Driver, aHandMadePlanRunsThreeJobsAtATimeAndCommitsBatchesInTheDurabilityOrder) {
    settings.batchFiles = 2;
    const auto photos = somePhotos(7);
    // The first three reads wait until the test has seen that no fourth one started.
    for (int i = 0; i < 3; ++i) source->hangRead(photos[i].id, photos[i].filename, ReadAt{.read = 1});
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, photos));

    auto report = std::async(std::launch::async, [&] { return driver->run(); });
    ASSERT_TRUE(source->waitUntilHanging(3));
    EXPECT_EQ(source->readsStarted(), 3);
    source->releaseHangingReads();
    const RunReport done = report.get();

    EXPECT_EQ(done.stop, std::nullopt);
    EXPECT_EQ(done.planned, 7);
    EXPECT_EQ(done.copied, 7);
    for (const PlannedPhoto& photo : photos) {
        EXPECT_EQ(drive->bytes("2024/05/" + photo.filename), photo.bytes);
        const auto entry = store->entries().at(photo.id);
        EXPECT_TRUE(entry.complete);
        ASSERT_EQ(entry.files.size(), 1u);
        EXPECT_EQ(entry.files[0].sha256, sha(photo.bytes));
    }
    EXPECT_TRUE(drive->partFiles().empty());

    // Each batch: a full flush, every read-back, every naming, a second full flush.
    const auto ops = commitCalls();
    size_t i = 0;
    int batches = 0;
    while (i < ops.size()) {
        ASSERT_EQ(ops[i++], DriveOp::fullSync);
        size_t verifies = 0, places = 0;
        // Entry by entry: its parts read back, then named.
        while (i < ops.size() && ops[i] != DriveOp::fullSync) {
            if (ops[i] == DriveOp::verify) ++verifies;
            if (ops[i] == DriveOp::place) {
                ++places;
                EXPECT_LE(places, verifies);
            }
            ++i;
        }
        ASSERT_LT(i, ops.size());
        ASSERT_EQ(ops[i++], DriveOp::fullSync);
        EXPECT_EQ(verifies, places);
        EXPECT_GE(places, 1u);
        ++batches;
    }
    EXPECT_GE(batches, 4);  // 7 jobs in batches of at most 2
    // No entry is saved between a batch's two flushes: the catalog never names what is not durable.
    for (int64_t syncs : store->syncsAtPut) EXPECT_EQ(syncs % 2, 0) << syncs;
    EXPECT_FALSE(store->syncsAtPut.empty());

    const RunProgress last = driver->progress();
    EXPECT_EQ(last.phase, RunProgress::Phase::finishing);
    EXPECT_EQ(last.filesDone, 7);
    EXPECT_EQ(last.landedByYear, (std::map<int64_t, int64_t>{{2024, 7}}));
    EXPECT_EQ(last.recent.size(), 7u);
    EXPECT_EQ(store->recent(), last.recent);
}

// ---- Lifecycle ----

// ---- Names ----

// The drive says how long a name it takes; the run names every file, folder and record
// to fit, two names of one key apart, and a second run finds everything in place.
TEST_F(Driver, aCommittedPhotosPartIsNotHeldForTheRestOfTheRun) {
    auto counting = std::make_shared<PartCountingDrive>();
    counting->setFreeBytes(int64_t{1} << 40);
    drive = counting;
    settings.batchFiles = 2;
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(7)));
    const RunReport report = driver->run();
    ASSERT_EQ(report.stop, std::nullopt);
    ASSERT_EQ(report.copied, 7);
    // Every photo is placed by then: a run of a large library would otherwise hold every
    // part it wrote, with its hash's state, until it ends.
    EXPECT_EQ(counting->heldAtChecksums, 0);
}

TEST_F(Driver, everyNameFitsTheLimitTheDriveTells) {
    drive->setNameLimit(40);
    std::string han;
    for (int i = 0; i < 20; ++i) han += "\xE6\xBC\xA2";  // 60 bytes
    source->add(AssetRow{.id = "A1", .created = Date{737'000'000}}, {ScriptedResource::of(1, han + ".jpg", "one")});
    source->add(AssetRow{.id = "A2", .created = Date{737'000'000}}, {ScriptedResource::of(1, han + ".JPG", "two")});
    source->add(AssetRow{.id = "A3", .created = Date{737'000'000}}, {ScriptedResource::of(1, han + ".jpg", "three")});
    source->add(AlbumRow{.id = "L1", .title = han + han, .members = {"A3"}});

    const RunReport first = make()->run();
    EXPECT_EQ(first.stop, std::nullopt);
    EXPECT_TRUE(first.skipped.empty());
    EXPECT_EQ(first.copied, 3);
    std::set<std::string> keys;
    for (const auto& [path, bytes] : drive->files()) {
        if (path.starts_with(MemoryDrive::partFolder)) continue;
        for (size_t start = 0, end = 0; start <= path.size(); start = end + 1) {
            end = std::min(path.find('/', start), path.size());
            EXPECT_LE(end - start, 40u) << path;
        }
        EXPECT_TRUE(keys.insert(foldedName(path)).second) << path;
    }
    EXPECT_EQ(store->entries().size(), 3u);

    const RunReport second = make()->run();
    EXPECT_EQ(second.stop, std::nullopt);
    EXPECT_EQ(second.copied, 0);
    EXPECT_EQ(second.planned, 0);
}

// An edited photo copied for the first time lands with its original in the folder and is
// set right by the run's own relayout: the user sees copies, not moves. A later edit of a
// photo already backed up does move that photo's original aside, and that move counts.
TEST_F(Driver, onlyFilesTheDriveHeldBeforeTheRunCountAsMoved) {
    const Date may2024{737'000'000};
    source->add(AssetRow{.id = "E", .created = may2024, .edited = true},
                {ScriptedResource::of(1, "IMG_1.JPG", "original one"),
                 ScriptedResource::of(5, "FullSizeRender.jpg", "edit one")});
    source->add(AssetRow{.id = "P", .created = may2024}, {ScriptedResource::of(1, "IMG_2.JPG", "original two")});

    const RunReport first = make()->run();
    EXPECT_EQ(first.stop, std::nullopt);
    EXPECT_EQ(first.copied, 3);
    EXPECT_EQ(first.moved, 0);
    EXPECT_EQ(drive->bytes("2024/05/IMG_1.jpg"), "edit one");
    EXPECT_EQ(drive->bytes("2024/05/Originals and extras/IMG_1.JPG"), "original one");

    source->add(AssetRow{.id = "P", .created = may2024, .edited = true},
                {ScriptedResource::of(1, "IMG_2.JPG", "original two"),
                 ScriptedResource::of(5, "FullSizeRender.jpg", "edit two")});
    const RunReport second = make()->run();
    EXPECT_EQ(second.stop, std::nullopt);
    EXPECT_EQ(second.copied, 1);
    EXPECT_EQ(second.moved, 1);  // the original, not the edit that landed now
    EXPECT_EQ(drive->bytes("2024/05/IMG_2.jpg"), "edit two");
    EXPECT_EQ(drive->bytes("2024/05/Originals and extras/IMG_2.JPG"), "original two");
}

TEST_F(Driver, aStopBeforeRunIsKeptFirstAndEndsTheRunBeforeAnyJob) {
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(2)));
    driver->stop(StopReason::user());
    driver->stop(StopReason::driveFull());
    EXPECT_EQ(driver->stopAsked(), StopReason::user());
    const RunReport report = driver->run();
    EXPECT_EQ(report.stop, StopReason::user());
    EXPECT_EQ(source->readsStarted(), 0);
    EXPECT_EQ(report.copied, 0);
}

TEST_F(Driver, theCarryStaysOnlyWhenAssetsWaitForICloudAfterACopyingRunThatMayDownload) {
    struct Case {
        const char* name;
        bool network;
        bool oneWaits;
        bool copyOne;
        bool carryStays;
    };
    for (const Case& c : {Case{"waiting, network, copied", true, true, true, true},
                          Case{"network not allowed", false, true, true, false},
                          Case{"nothing copied", true, true, false, false},
                          Case{"nobody waiting", true, false, true, false}}) {
        SCOPED_TRACE(c.name);
        source = std::make_shared<ScriptedPhotoSource>();
        store = std::make_shared<WatchedStore>(drive);
        store->setCarry(JobCarry{.files = 1, .bytes = 2, .total = 3, .totalBytes = 4, .downloaded = 0});
        settings.network = c.network;
        std::vector<PlannedPhoto> photos;
        if (c.copyOne) photos.push_back(PlannedPhoto{.id = "C" + std::string(c.name), .filename = std::string(c.name) + ".JPG", .bytes = "copied"});
        if (c.oneWaits) photos.push_back(PlannedPhoto{.id = "W", .filename = "W.JPG", .bytes = "cloud"});
        auto planned = planPhotos(*source, photos);
        if (c.oneWaits) source->failRead("W", "W.JPG", SourceFailure::notLocal());
        auto driver = make();
        BackupDriverProbe(*driver).planWith(std::move(planned));
        const RunReport report = driver->run();
        EXPECT_EQ(report.stop, std::nullopt);
        EXPECT_EQ(report.carried.files, 1);
        EXPECT_EQ(store->carry().has_value(), c.carryStays);
    }
}

TEST_F(Driver, aStoppedRunNeverRemovesTheCarry) {
    store->setCarry(JobCarry{.files = 5});
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(1)));
    driver->stop(StopReason::ejected());
    EXPECT_EQ(driver->run().stop, StopReason::ejected());
    EXPECT_TRUE(store->carry().has_value());
}

// The catalog copy is taken with the store as the run leaves it: a later run that changes
// nothing then finds the copy on the drive unchanged.
TEST_F(Driver, theCatalogCopyHoldsTheCarryAndRecentFilesAsTheRunLeavesThem) {
    store->setCarry(JobCarry{.files = 5});
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(2)));
    EXPECT_EQ(driver->run().stop, std::nullopt);

    const larkspur::Json copy = larkspur::json::parse(drive->bytes("Backup info/catalog.sqlite").value_or(""));
    EXPECT_FALSE(copy.contains("carry"));
    EXPECT_EQ(copy.at("recent"), larkspur::Json(store->recent()));
    EXPECT_FALSE(store->recent().empty());
    EXPECT_FALSE(store->carry().has_value());
}

// A store whose copy is taken just as the drive leaves.
class LeavingAtTheCopy : public WatchedStore {
public:
    explicit LeavingAtTheCopy(std::shared_ptr<MemoryDrive> drive) : WatchedStore(drive), drive_(std::move(drive)) {}
    std::vector<std::byte> snapshot() override {
        drive_->leave();
        return MemoryCatalogStore::snapshot();
    }

private:
    std::shared_ptr<MemoryDrive> drive_;
};

TEST_F(Driver, aRunThatStopsAfterItsCarryWentIntoTheCopyGetsItBack) {
    store = std::make_shared<LeavingAtTheCopy>(drive);
    store->setCarry(JobCarry{.files = 5});
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(1)));
    EXPECT_EQ(driver->run().stop, StopReason::driveLeft());
    // As the commits left it: the five carried and the one copied.
    ASSERT_TRUE(store->carry().has_value());
    EXPECT_EQ(store->carry()->files, 6);
}

TEST_F(Driver, errorsThatReachTheRunBecomeItsStopAndKeepWhatWasCounted) {
    struct Case {
        DriveFailure failure;
        StopReason stop;
    };
    for (const Case& c : {Case{DriveFailure::gone(), StopReason::driveLeft()},
                          Case{DriveFailure::other("disk on fire"), StopReason::failed("disk on fire")}}) {
        SCOPED_TRACE(c.failure.description());
        source = std::make_shared<ScriptedPhotoSource>();
        drive = std::make_shared<MemoryDrive>();
        drive->setFreeBytes(int64_t{1} << 40);
        store = std::make_shared<WatchedStore>(drive);
        settings.atOnce = 1;
        settings.batchFiles = 1;
        // The third saved entry fails (a batch of one saves its entry once): two photos were
        // committed before.
        store->failCall(CatalogOp::put, 3, c.failure);
        auto driver = make();
        BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(5)));
        const RunReport report = driver->run();
        EXPECT_EQ(report.stop, c.stop);
        EXPECT_EQ(report.copied, 3);  // the third one's file counted before its save failed
        EXPECT_EQ(driver->progress().phase, RunProgress::Phase::finishing);
    }
}

// ---- The folder's lock ----

// The drive after a run as far as a second run could change it: its files and the store.
struct Unchanged {
    std::map<std::string, std::string> files;
    std::optional<Catalog> catalog;
    std::optional<JobCarry> carry;
    friend bool operator==(const Unchanged&, const Unchanged&) = default;
};

TEST_F(Driver, aRunIntoAFolderAnotherRunHoldsEndsWithTheLocksTextAndChangesNothing) {
    drive->putFile("Backup info/In progress/left.part", "half");
    store->setCarry(JobCarry{.files = 1});
    drive->takeElsewhere();
    const Unchanged before{drive->files(), store->load(), store->carry()};
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(2)));
    const RunReport report = driver->run();
    EXPECT_EQ(report.stop, StopReason::failed(Words::folderBusy()));
    EXPECT_EQ(source->readsStarted(), 0);
    EXPECT_EQ((Unchanged{drive->files(), store->load(), store->carry()}), before);
    EXPECT_EQ(drive->callCount(DriveOp::clearInProgress), 0);
    EXPECT_EQ(drive->callCount(DriveOp::unlockFolder), 0);  // what it never took it never lets go

    // Once the other run is over, the next run takes the folder for its whole length.
    drive->takeElsewhere(false);
    auto next = make();
    BackupDriverProbe(*next).planWith(planPhotos(*source, somePhotos(2)));
    EXPECT_EQ(next->run().stop, std::nullopt);
    const std::vector<DriveCall> calls = drive->calls();
    const auto at = [&](DriveOp op) { return std::ranges::find(calls, op, &DriveCall::op) - calls.begin(); };
    EXPECT_LT(at(DriveOp::lockFolder), at(DriveOp::clearInProgress));
    EXPECT_EQ(calls.back().op, DriveOp::unlockFolder);
    EXPECT_FALSE(drive->folderLocked());
    EXPECT_FALSE(store->locked());
    EXPECT_EQ(store->calls(CatalogOp::lock), 1);
}

TEST_F(Driver, aRunWhoseCatalogAnotherRunHoldsEndsWithTheLocksTextAndLetsTheFolderGo) {
    store->takeElsewhere();
    const Unchanged before{drive->files(), store->load(), store->carry()};
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(2)));
    EXPECT_EQ(driver->run().stop, StopReason::failed(Words::folderBusy()));
    EXPECT_EQ((Unchanged{drive->files(), store->load(), store->carry()}), before);
    EXPECT_EQ(drive->callCount(DriveOp::clearInProgress), 0);
    EXPECT_FALSE(drive->folderLocked());
    EXPECT_FALSE(store->locked());
}

TEST_F(Driver, aFolderThatCannotBeTakenEndsTheRunAtOnceWithOneFailure) {
    const std::string text = "can't write in /media/backup/Photos/Backup info: Permission denied";
    drive->failFrom(DriveOp::lockFolder, 1, DriveFailure::other(text));
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(3)));
    const RunReport report = driver->run();
    EXPECT_EQ(report.stop, StopReason::failed(text));
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_EQ(source->readsStarted(), 0);
    EXPECT_EQ(drive->callCount(DriveOp::makePart), 0);
}

TEST_F(Driver, aRecordTheDriveRefusesStopsTheRunWithItsPathAndTheSystemsText) {
    drive->failAt(DriveOp::write, "Backup info/checksums.sha256", DriveFailure::other("Read-only file system"));
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(2)));
    const RunReport report = driver->run();
    EXPECT_EQ(report.stop, StopReason::failed("can't write Backup info/checksums.sha256: Read-only file system"));
    EXPECT_EQ(report.copied, 2);
    EXPECT_EQ(report.conflicts, std::vector<std::string>{"Backup info/checksums.sha256"});
    EXPECT_TRUE(drive->exists("Backup info/catalog.sqlite"));  // the other records still written
}

// ---- Progress ----

TEST_F(Driver, progressIsPacedUnlessForcedAndItsSequenceHasNoGaps) {
    std::vector<RunProgress> sent;
    auto driver = make([&](const RunProgress& p) { sent.push_back(p); });
    BackupDriverProbe(*driver).countBytes(10);  // the first paced change goes: lastSent lies 1 s back
    clock->advance(100ms);
    BackupDriverProbe(*driver).countBytes(10);  // 0.1 s later: held back
    BackupDriverProbe(*driver).countFiles(1, 0, true);  // forced: goes at once
    clock->advance(250ms);
    BackupDriverProbe(*driver).countBytes(5);  // 0.25 s after the last report: goes
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].sequence, static_cast<int64_t>(i + 1));
    EXPECT_EQ(sent[1].bytesDone, 20);  // the held change is carried by the next report
    EXPECT_EQ(sent[2].bytesDone, 25);
}

TEST_F(Driver, withoutACallbackProgressIsKeptButNeverNumbered) {
    auto driver = make();
    BackupDriverProbe(*driver).countBytes(10);
    BackupDriverProbe(*driver).countFiles(2, 1, true);
    EXPECT_EQ(driver->progress().sequence, 0);
    EXPECT_EQ(driver->progress().bytesDone, 10);
    EXPECT_EQ(driver->progress().downloaded, 1);
}

TEST_F(Driver, landingAssetsKeepsRecentUniqueAndBoundedAndCountsUndatedUnderYearZero) {
    RunProgress progress;
    for (int i = 0; i < 30; ++i)
        BackupDriverProbe::noteLanded(progress, 2024, AssetRow{.id = "A" + std::to_string(i)});
    BackupDriverProbe::noteLanded(progress, 0, AssetRow{.id = "A10"});
    BackupDriverProbe::noteLanded(progress, 0, AssetRow{.id = "H", .hidden = true});
    EXPECT_EQ(progress.recent.size(), 24u);
    EXPECT_EQ(progress.recent.back(), "A10");
    EXPECT_EQ(std::count(progress.recent.begin(), progress.recent.end(), "A10"), 1);
    EXPECT_EQ(progress.landedByYear, (std::map<int64_t, int64_t>{{0, 2}, {2024, 30}}));
}

TEST_F(Driver, aStartupDiskNoteSetsTheFlagForGoodAndIsSentAtOnce) {
    std::vector<RunProgress> sent;
    auto driver = make([&](const RunProgress& p) { sent.push_back(p); });
    BackupDriverProbe(*driver).countBytes(1);  // uses the first paced slot
    const Job job{.id = 0, .asset = "A", .resource = ResourceRow{.type = 1, .filename = "x.jpg"}};
    BackupDriverProbe(*driver).noteStarted(job, true);
    BackupDriverProbe(*driver).noteStarted(job, false);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[1].startupDiskLow);
    EXPECT_TRUE(driver->progress().startupDiskLow);
    EXPECT_EQ(driver->progress().current, "x.jpg");
}

// The startup disk's room is asked at most every quarter second of the run's clock, and a
// low answer keeps the reads that start meanwhile off the network.
TEST_F(Driver, theStartupDisksRoomIsAskedByTheClockAndALowOneKeepsReadsOffTheNetwork) {
    std::atomic<int> asked = 0;
    std::atomic<int64_t> free = 1;  // below the floor
    settings.startupFree = [&]() -> std::optional<int64_t> {
        ++asked;
        return free.load();
    };
    const auto photos = somePhotos(5);
    for (int i = 0; i < 3; ++i) source->hangRead(photos[i].id, photos[i].filename, ReadAt{.read = 1});
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, photos));
    auto report = std::async(std::launch::async, [&] { return driver->run(); });
    ASSERT_TRUE(source->waitUntilHanging(3));
    EXPECT_EQ(asked, 1) << "three jobs at one instant ask once";
    EXPECT_TRUE(driver->progress().startupDiskLow);
    free = settings.startupFloor;
    clock->advance(250ms);
    source->releaseHangingReads();
    EXPECT_EQ(report.get().stop, std::nullopt);
    EXPECT_EQ(asked, 2);
    std::map<std::string, bool> network;
    for (const ReadRecord& read : source->reads()) network[read.assetId] = read.network;
    EXPECT_EQ(network, (std::map<std::string, bool>{{photos[0].id, false}, {photos[1].id, false}, {photos[2].id, false},
                                                    {photos[3].id, true}, {photos[4].id, true}}));
}

TEST_F(Driver, aCallbackThatStopsTheRunDoesNotDeadlockAndTheLastReportIsFinishing) {
    std::vector<RunProgress> sent;
    BackupDriver* self = nullptr;
    auto driver = make([&](const RunProgress& p) {
        sent.push_back(p);
        if (p.phase == RunProgress::Phase::copying) self->stop(StopReason::user());
    });
    self = driver.get();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(3)));
    const RunReport report = driver->run();
    EXPECT_EQ(report.stop, StopReason::user());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().phase, RunProgress::Phase::looking);
    EXPECT_EQ(sent.back().phase, RunProgress::Phase::finishing);
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_GT(sent[i].sequence, sent[i - 1].sequence);
}

// ---- Jobs ----

TEST_F(Driver, aReservationExactlyAtTheFloorSucceedsAndOneByteLessIsAFullDrive) {
    drive->setFreeBytes(100'000).setAllocationUnit(4096);
    source->addPhoto("A", "a.jpg", "x");
    const Job job{.id = 0,
                  .asset = "A",
                  .resource = ResourceRow{.type = 1, .filename = "a.jpg", .size = 1},
                  .spots = {Spot{.path = "a/a.jpg", .role = Role::original()}, Spot{.path = "b/a.jpg", .role = Role::original()}}};
    // Size 1 in units of 4096, two spots: 8192 bytes needed.
    settings.floor = 100'000 - 8192;
    auto fits = BackupDriverProbe(*make()).fetch(job, 0, {});
    EXPECT_EQ(fits.failure, std::nullopt);
    EXPECT_EQ(fits.pending.size(), 2u);
    for (const auto& pending : fits.pending) drive->discard(pending.part);

    settings.floor = 100'000 - 8192 + 1;
    auto driver = make();
    auto refused = BackupDriverProbe(*driver).fetch(job, 0, {});
    EXPECT_EQ(refused.failure, BackupRun::Failure::drive(DriveFailure::full()));
    EXPECT_EQ(drive->callCount(DriveOp::makePart), 2);  // only the first job made parts
    EXPECT_EQ(BackupDriverProbe(*driver).reserved(), 0);
}

// A size near the largest count, rounded up to whole units and counted for each spot, is
// more than any drive holds: refused as a full drive, with nothing reserved.
TEST_F(Driver, aHugeSizeIsAFullDriveNotASumThatWraps) {
    drive->setFreeBytes(int64_t{1} << 40).setAllocationUnit(4096);
    source->addPhoto("A", "a.jpg", "x");
    settings.floor = 1'073'741'824;
    for (const int64_t size : {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max() / 2}) {
        const Job job{.id = 0,
                      .asset = "A",
                      .resource = ResourceRow{.type = 1, .filename = "a.jpg", .size = size},
                      .spots = {Spot{.path = "a/a.jpg", .role = Role::original()},
                                Spot{.path = "b/a.jpg", .role = Role::original()}}};
        auto driver = make();
        EXPECT_EQ(BackupDriverProbe(*driver).fetch(job, 0, {}).failure, BackupRun::Failure::drive(DriveFailure::full()))
            << size;
        EXPECT_EQ(BackupDriverProbe(*driver).reserved(), 0);
    }
    EXPECT_EQ(drive->callCount(DriveOp::makePart), 0);
}

TEST_F(Driver, aJobThatFailsMidReadDiscardsItsPartsAndTakesItsBytesBack) {
    source->chunkSize(100);
    source->addPhoto("A", "a.jpg", std::string(450, 'z'));
    source->failRead("A", "a.jpg", SourceFailure::network(-1001), ReadAt{.afterChunks = 3});
    auto driver = make();
    const Job job{.id = 0, .asset = "A", .resource = ResourceRow{.type = 1, .filename = "a.jpg", .size = 450},
                  .spots = {Spot{.path = "a.jpg", .role = Role::original()}}};
    const auto result = BackupDriverProbe(*driver).fetch(job, 0, {});
    EXPECT_EQ(result.failure, BackupRun::Failure::source(SourceFailure::network(-1001)));
    EXPECT_EQ(driver->progress().bytesDone, 0);
    EXPECT_TRUE(drive->partFiles().empty());
    EXPECT_EQ(BackupDriverProbe(*driver).reserved(), 0);
}

// ---- Commits ----

TEST_F(Driver, aReadBackFailureOnTheSecondOfThreePartsNamesNoneAndTakesTheCountsBack) {
    settings.retry.delays = {};  // give up at once
    drive->failCall(DriveOp::verify, 2, DriveFailure::readBack());
    PlannedPhoto photo{.id = "A", .filename = "a.jpg", .bytes = "abc",
                       .spots = {Spot{.path = "x/a.jpg", .role = Role::original()}, Spot{.path = "y/a.jpg", .role = Role::original()},
                                 Spot{.path = "z/a.jpg", .role = Role::original()}}};
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, {photo}));
    const RunReport report = driver->run();
    for (const char* path : {"x/a.jpg", "y/a.jpg", "z/a.jpg"}) EXPECT_FALSE(drive->bytes(path)) << path;
    EXPECT_TRUE(drive->partFiles().empty());
    EXPECT_EQ(report.copied, 0);
    EXPECT_EQ(report.skipped, std::vector{BackupRun::Skip::make("A", BackupRun::Skip::Reason::readBack(), "a.jpg")});
    EXPECT_EQ(driver->progress().filesDone, 0);
    EXPECT_EQ(drive->callCount(DriveOp::verify), 2);  // the third part is not read back
}

// A run that copies "new" over 2024/05/IMG_1.JPG, which the catalog records as "old" and
// which holds `onDrive` now.
RunReport replaceRun(const std::shared_ptr<MemoryDrive>& drive, ScriptedPhotoSource& source, CatalogStoring& store,
                     const std::function<std::unique_ptr<BackupDriver>()>& make, const std::string& onDrive) {
    const std::string path = "2024/05/IMG_1.JPG";
    drive->putFile(path, onDrive);
    Catalog catalog;
    catalog.entries["A"] = CatalogEntry{.asset = AssetRow{.id = "A"}, .base = "IMG_1",
                                        .files = {CatalogFile{.path = path, .role = Role::original(), .size = 3, .sha256 = sha("old")}}};
    PlannedPhoto photo{.id = "A", .filename = "IMG_1.JPG", .bytes = "new",
                       .spots = {Spot{.path = path, .role = Role::original(), .replacing = true}}};
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(source, {photo}, catalog));
    store.setLayout(catalog.layout);
    store.put(catalog.entries.at("A"));
    return driver->run();
}

TEST_F(Driver, aReplacedFileTheUserChangedStaysAndTheNewVersionTakesANumberedName) {
    const RunReport report = replaceRun(drive, *source, *store, [&] { return make(); }, "user's edit");
    EXPECT_EQ(drive->bytes("2024/05/IMG_1.JPG"), "user's edit");
    EXPECT_EQ(drive->bytes("2024/05/IMG_1 (2).JPG"), "new");
    const auto entry = store->entries().at("A");
    ASSERT_EQ(entry.files.size(), 2u);
    EXPECT_TRUE(entry.files[0].gone);
    EXPECT_EQ(entry.files[0].alteredTo, sha("user's edit"));
    EXPECT_EQ(entry.files[1].path, "2024/05/IMG_1 (2).JPG");
    EXPECT_EQ(report.copied, 1);
    EXPECT_EQ(report.updated, 0);
}

TEST_F(Driver, aReplacedFileStillHoldingItsRecordedHashIsReplacedInPlace) {
    const RunReport report = replaceRun(drive, *source, *store, [&] { return make(); }, "old");
    EXPECT_EQ(drive->bytes("2024/05/IMG_1.JPG"), "new");
    EXPECT_EQ(report.updated, 1);
    EXPECT_EQ(store->entries().at("A").files.size(), 1u);
}

TEST_F(Driver, identicalBytesAlreadyAtTheTargetCountAsLanded) {
    const auto photos = somePhotos(1);
    drive->putFile("2024/05/" + photos[0].filename, photos[0].bytes);
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, photos));
    const RunReport report = driver->run();
    // The preparation finds the file on the drive and records it; the hand-made plan copies
    // it all the same, and its commit takes the identical file for the copy.
    EXPECT_EQ(report.foundOnDrive, 1);
    EXPECT_EQ(report.copied, 0);
    EXPECT_EQ(drive->bytes("2024/05/" + photos[0].filename), photos[0].bytes);
    EXPECT_FALSE(drive->bytes("2024/05/IMG_0 (2).JPG"));
    EXPECT_TRUE(drive->partFiles().empty());
    EXPECT_TRUE(store->entries().at("P0").complete);
}

TEST_F(Driver, aFullDriveOnTheSecondNamingKeepsAndRecordsTheFirst) {
    drive->failCall(DriveOp::place, 2, DriveFailure::full());
    PlannedPhoto photo{.id = "A", .filename = "a.jpg", .bytes = "abc",
                       .spots = {Spot{.path = "x/a.jpg", .role = Role::original()}, Spot{.path = "y/a.jpg", .role = Role::original()}}};
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, {photo}));
    const RunReport report = driver->run();
    EXPECT_EQ(report.stop, StopReason::driveFull());
    EXPECT_EQ(drive->bytes("x/a.jpg"), "abc");
    EXPECT_FALSE(drive->bytes("y/a.jpg"));
    EXPECT_TRUE(drive->partFiles().empty());
    const auto entry = store->entries().at("A");
    ASSERT_EQ(entry.files.size(), 1u);
    EXPECT_EQ(entry.files[0].path, "x/a.jpg");
    EXPECT_FALSE(entry.complete);
}

TEST_F(Driver, aNumberedNamePlannedForAnotherCopyIsLeftToIt) {
    drive->putFile("f/a.jpg", "someone").putFile("f/a (2).jpg", "else");
    PlannedPhoto first{.id = "A", .filename = "a.jpg", .bytes = "mine", .spots = {Spot{.path = "f/a.jpg", .role = Role::original()}}};
    PlannedPhoto other{.id = "B", .filename = "b.jpg", .bytes = "theirs",
                       .spots = {Spot{.path = "f/a (3).jpg", .role = Role::original()}}};
    settings.atOnce = 1;
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, {first, other}));
    driver->run();
    EXPECT_EQ(drive->bytes("f/a (4).jpg"), "mine");
    EXPECT_EQ(drive->bytes("f/a (3).jpg"), "theirs");
}

// Stops a run of two photos with `reason` once the first is written and waits in the batch
// while the second one's read hangs.
RunReport stopWithOneWritten(BackupDriver& driver, ScriptedPhotoSource& source, const std::vector<PlannedPhoto>& photos,
                             const StopReason& reason) {
    source.hangRead(photos[1].id, photos[1].filename);
    BackupDriverProbe(driver).planWith(planPhotos(source, photos));
    auto report = std::async(std::launch::async, [&] { return driver.run(); });
    EXPECT_TRUE(eventually([&] { return driver.progress().filesDone == 1; }));
    EXPECT_TRUE(source.waitUntilHanging(1));
    driver.stop(reason);
    return report.get();
}

TEST_F(Driver, anEjectedDriveMakesTheDrainDiscardWhatWasWritten) {
    const auto photos = somePhotos(2);
    auto driver = make();
    const RunReport done = stopWithOneWritten(*driver, *source, photos, StopReason::ejected());
    EXPECT_EQ(done.stop, StopReason::ejected());
    EXPECT_FALSE(drive->bytes("2024/05/" + photos[0].filename));
    EXPECT_EQ(driver->progress().filesDone, 0);
    EXPECT_EQ(drive->callCount(DriveOp::fullSync), 0);
    ASSERT_TRUE(eventually([&] { return drive->partFiles().empty(); }));
}

TEST_F(Driver, aUserStopCommitsWhatWasWritten) {
    const auto photos = somePhotos(2);
    auto driver = make();
    const RunReport done = stopWithOneWritten(*driver, *source, photos, StopReason::user());
    EXPECT_EQ(done.stop, StopReason::user());
    EXPECT_EQ(done.copied, 1);
    EXPECT_EQ(drive->bytes("2024/05/" + photos[0].filename), photos[0].bytes);
}

// A library whose chosen read hangs and pays no heed to cancellation until the test lets it go.
class StubbornSource : public PhotoSource {
public:
    explicit StubbornSource(std::shared_ptr<ScriptedPhotoSource> inner) : inner_(std::move(inner)) {}
    LibrarySnapshot snapshot(std::stop_token stop) override { return inner_->snapshot(stop); }
    std::map<std::string, std::vector<ResourceRow>> resources(const std::vector<std::string>& ids, std::stop_token stop) override {
        return inner_->resources(ids, stop);
    }
    void read(const ResourceRow& resource, const std::string& assetId, bool network, const std::function<void()>& fromNetwork,
              const Chunk& chunk, std::stop_token stop) override {
        if (assetId == "P0") {
            std::unique_lock lock(mutex_);
            stuck_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_; });
        }
        inner_->read(resource, assetId, network, fromNetwork, chunk, stop);
        if (assetId == "P0") {
            std::scoped_lock lock(mutex_);
            ended_ = true;
            changed_.notify_all();
        }
    }
    void waitStuck() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stuck_; });
    }
    void release() {
        std::scoped_lock lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::shared_ptr<ScriptedPhotoSource> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stuck_ = false, released_ = false, ended_ = false;
};

TEST_F(Driver, aReadThatHangsPastTheDrainsWaitDoesNotHangTheRun) {
    const size_t busyBefore = larkspur::Workers::busy();
    auto stubborn = std::make_shared<StubbornSource>(source);
    auto driver = std::make_unique<BackupDriver>(BackupDriver::Ports{stubborn, drive, store, network}, settings,
                                                 BackupDriver::ProgressCallback{}, clock);
    BackupDriverProbe(*driver).planWith(planPhotos(*source, somePhotos(1)));
    auto report = std::async(std::launch::async, [&] { return driver->run(); });
    stubborn->waitStuck();
    driver->stop(StopReason::user());
    // The drain waits 1.5 s on the clock for the hung job, then goes on without it.
    ASSERT_TRUE(clock->waitForSleepers(1));
    clock->advance(1500ms);
    const RunReport done = report.get();
    EXPECT_EQ(done.stop, StopReason::user());
    EXPECT_EQ(done.copied, 0);
    driver.reset();  // the driver goes too, with its job still hanging

    // When the read comes back at last, the cancelled job removes its own parts.
    stubborn->release();
    EXPECT_TRUE(eventually([&] { return source->reads().size() == 1 && drive->partFiles().empty(); }));
    EXPECT_FALSE(drive->bytes("2024/05/IMG_0.JPG"));
    // And its task ends: the worker it held is free again.
    EXPECT_TRUE(eventually([&] { return larkspur::Workers::busy() <= busyBefore; }));
}

// ---- The event loop ----

TEST_F(Driver, retriesWaitOnTheClockAndANetworkThatReturnsClearsTheWait) {
    settings.atOnce = 1;
    const auto photos = somePhotos(2);
    source->failRead(photos[0].id, photos[0].filename, SourceFailure::network(-1005), ReadAt{.read = 1});
    source->failRead(photos[1].id, photos[1].filename, SourceFailure::offline(), ReadAt{.read = 1});
    network->close();
    std::vector<RunProgress> sent;
    std::mutex sentLock;
    auto driver = make([&](const RunProgress& p) {
        std::scoped_lock lock(sentLock);
        sent.push_back(p);
    });
    BackupDriverProbe(*driver).planWith(planPhotos(*source, photos));
    auto report = std::async(std::launch::async, [&] { return driver->run(); });
    // Job 0 failed and waits 5 s on the clock; job 1 went offline and waits for the network.
    ASSERT_TRUE(network->waitUntilWaiting(1));
    ASSERT_TRUE(clock->waitForSleepers(1));
    EXPECT_EQ(network->limitsAsked(), (std::vector<std::chrono::duration<double>>{600s}));
    EXPECT_TRUE(driver->progress().waitingForNetwork);
    network->open();
    ASSERT_TRUE(eventually([&] { return !driver->progress().waitingForNetwork; }));
    clock->advance(5s);
    const RunReport done = report.get();
    EXPECT_EQ(done.stop, std::nullopt);
    EXPECT_EQ(done.copied, 2);
}

TEST_F(Driver, aNetworkThatStaysAwayStopsTheRunOffline) {
    const auto photos = somePhotos(1);
    source->failRead(photos[0].id, photos[0].filename, SourceFailure::offline());
    network->close();
    auto driver = make();
    BackupDriverProbe(*driver).planWith(planPhotos(*source, photos));
    auto report = std::async(std::launch::async, [&] { return driver->run(); });
    ASSERT_TRUE(network->waitUntilWaiting(1));
    network->expireWaits();
    EXPECT_EQ(report.get().stop, StopReason::offline());
    EXPECT_EQ(store->carry().has_value(), true);
}

// ---- A drive that leaves while its calls overlap ----

// The 1-based indices of the drive calls made from the first call of `first` on up to and
// including the next call of `last` after it.
std::pair<int64_t, int64_t> callWindow(const std::vector<DriveCall>& calls, DriveOp first, DriveOp last,
                                       size_t from = 0) {
    size_t begin = from;
    while (begin < calls.size() && calls[begin].op != first) ++begin;
    size_t end = begin + 1;
    while (end < calls.size() && calls[end].op != last) ++end;
    return {static_cast<int64_t>(begin + 1), static_cast<int64_t>(end + 1)};
}

TEST_F(Driver, aDriveThatLeavesWhileItsCallsOverlapEndsTheRunDriveLeftRecordingNothingAfter) {
    // An earlier run's photos, one folder each: the missing-file check lists the folders on
    // several threads. Six new photos in one batch: their read-backs overlap each other and
    // the namings.
    settings.batchFiles = 6;
    const auto photos = somePhotos(6);
    std::map<std::string, CatalogEntry> earlier;
    for (int i = 0; i < 70; ++i) {
        const std::string id = "E" + std::to_string(i);
        const std::string bytes = "earlier " + std::to_string(i);
        const std::string path = "2023/" + std::to_string(i) + "/IMG_" + std::to_string(i) + ".JPG";
        earlier[id] = CatalogEntry{.asset = AssetRow{.id = id, .created = Date{700'000'000}},
                                   .base = "IMG_" + std::to_string(i),
                                   .files = {CatalogFile{.path = path, .role = Role::original(),
                                                         .size = static_cast<int64_t>(bytes.size()), .sha256 = sha(bytes)}},
                                   .complete = true,
                                   .original = "IMG_" + std::to_string(i) + ".JPG"};
    }
    const auto runLeavingAt = [&](std::optional<int64_t> call) {
        drive = std::make_shared<MemoryDrive>();
        drive->setFreeBytes(int64_t{1} << 40);
        source = std::make_shared<ScriptedPhotoSource>();
        store = std::make_shared<WatchedStore>(drive);
        Catalog catalog;
        store->setLayout(catalog.layout);
        for (const auto& [id, entry] : earlier) {
            catalog.entries[id] = entry;
            store->put(entry);
            source->add(entry.asset, {ScriptedResource::of(1, entry.original, "earlier")});
            drive->putFile(entry.files[0].path, "earlier " + id.substr(1));
        }
        if (call) drive->leaveAtCall(*call);
        auto driver = make();
        BackupDriverProbe(*driver).planWith(planPhotos(*source, photos, catalog));
        return driver->run();
    };

    ASSERT_EQ(runLeavingAt(std::nullopt).stop, std::nullopt);
    const std::vector<DriveCall> calls = drive->calls();
    const auto listing = callWindow(calls, DriveOp::names, DriveOp::freeBytes);
    const auto commit = callWindow(calls, DriveOp::fullSync, DriveOp::fullSync, static_cast<size_t>(listing.second));
    ASSERT_GE(listing.second - listing.first, 70);
    ASSERT_GE(std::ranges::count(calls, DriveOp::verify, &DriveCall::op), 6);

    for (const auto& [first, last] : {listing, commit}) {
        for (int64_t call = first; call <= last; ++call) {
            SCOPED_TRACE(call);
            const RunReport report = runLeavingAt(call);
            EXPECT_EQ(report.stop, StopReason::driveLeft());
            EXPECT_TRUE(report.skipped.empty());
            EXPECT_EQ(report.copied, 0);
            // The catalog names nothing new, and nothing of the earlier run went missing.
            const auto entries = store->entries();
            for (const PlannedPhoto& photo : photos) {
                const auto entry = entries.find(photo.id);
                EXPECT_TRUE(entry == entries.end() || entry->second.files.empty()) << photo.id;
            }
            for (const auto& [id, entry] : earlier) EXPECT_EQ(entries.at(id).files, entry.files) << id;
        }
    }
}

}  // namespace
}  // namespace orrery::test
