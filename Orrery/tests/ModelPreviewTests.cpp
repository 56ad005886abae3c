// The preview of the next run and the library's facts through the model: the scripted photo
// source, real catalog databases, the manual scheduler and workers, in virtual time.
#include "Orrery/tests/RunFixture.h"
#include "testing/model/ModelProbe.h"

#include "Orrery/model/StoredRecord.h"
#include "OrreryCore/plan/BackupPlanner.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/files/StateName.h"
#include "drive-and-files/CatalogStore.h"
#include "testing/RecordingLog.h"

#include <QObject>

#include <deque>
#include <fstream>
#include <stdexcept>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;


// 2024-03-01 and 2023-07-01, 12:00 UTC.
const larkspur::Date in2024 = larkspur::Date::fromUnix(1'709'294'400);
const larkspur::Date in2023 = larkspur::Date::fromUnix(1'688'212'800);

// A library of three photos, two of 2024 and one of 2023, with contents of 3, 3 and 5 bytes. That
// is where the expected 3 items and 11 bytes come from. Tests that need a fourth photo add it
// themselves.
class ModelPreview : public RunFixture {
protected:
    // The photos are there before a model is built, so that its first preview already sees them.
    ModelPreview() {
        photos->add(AssetRow{.id = "p1", .created = in2024}, {ScriptedResource::of(1, "IMG_1.JPG", "one")});
        photos->add(AssetRow{.id = "p2", .created = in2024}, {ScriptedResource::of(1, "IMG_2.JPG", "two")});
        photos->add(AssetRow{.id = "p3", .created = in2023}, {ScriptedResource::of(1, "IMG_3.JPG", "three")});
    }

    // Runs every worker job and brings what they posted to the main thread, until none is left.
    void settle() {
        // The main thread is drained only when no worker job ran, and what it runs may queue new
        // jobs. The loop therefore ends only when both sides have nothing left in the same round.
        while (workers->runJobs() > 0 || scheduler->drain() > 0) {
        }
    }

    // Counts the previews the model started: each start clears `preview` first.
    void countStarts(BackupModel& m) {
        // The connection holds references to the fixture and the model and lasts as long as the
        // emitting object, so the model must not outlive the fixture.
        QObject::connect(m.photos(), &hub::PhotosRun::previewChanged, [this, &m] {
            if (!m.photos()->preview()) ++starts;
        });
    }

    // Moves the clock only. Nothing runs by this, so a test has to ask for a refresh to see
    // whether a preview has grown too old.
    void later(double seconds) { now = now.adding(seconds); }

    // Must be the name the model itself gives the catalog of `idA`, or the model would not find
    // what the tests store here.
    fs::path catalogFile() const { return stateFolder() / "catalogs" / (StateName::of(idA) + ".sqlite"); }

    // A local catalog that holds no catalog yet (no layout), for the backup `idA` of `backup`.
    CatalogStore& emptyCatalog() {
        fs::create_directories(catalogFile().parent_path());
        store = std::make_unique<CatalogStore>(catalogFile(), false);
        return *store;
    }

    // The catalog of a first run of `settings` that copied everything, stored in the local
    // catalog with its layout; the recent list holds `recent`.
    void backedUp(const RunSettings& settings, const std::vector<std::string>& recent = {}) {
        // Keeps a store that is already open, so that rememberBackup() can come first and both
        // fill the same database.
        if (!store) emptyCatalog();
        const LibrarySnapshot snapshot = photos->snapshot({});
        std::vector<std::string> ids;
        for (const AssetRow& asset : snapshot.assets) ids.push_back(asset.id);
        Catalog catalog;
        const PlanOptions options{.layout = settings.layout, .runDate = settings.runDate};
        // Planned against an empty catalog, so every photo of the library counts as a file to
        // copy.
        const Plan first = BackupPlanner::plan(snapshot, photos->resources(ids, {}), catalog, options);
        // Stands for the copying: each file is reported as written with its real size and a
        // made-up hash of 64 letters. The size is dereferenced unchecked, so the photos added
        // before this call need resources with a known size.
        catalog.applyPlan(first, snapshot.assets, [](const Spot&, const ResourceRow& resource) {
            return std::optional<Sealed>(Sealed{.size = *resource.size, .sha256 = std::string(64, 'a')});
        });
        store->setLayout(settings.layout.kind);
        for (const auto& [id, entry] : catalog.entries) store->put(entry);
        store->setRecent(recent);
        // Rebuilt in the catalog's order of entries, so that a test can name real recorded files
        // as the findings of a check.
        paths.clear();
        for (const auto& [id, entry] : catalog.entries)
            for (const CatalogFile& file : entry.files) paths.push_back(file.path);
    }

    // Remembers `backup` as the destination of the backup `idA`, with a local catalog of the
    // layout by date that holds no entries yet; the settings a model there runs with.
    RunSettings rememberBackup() {
        // The destination and the record go into the defaults before the model below is built,
        // because that model has to find them at its start to know the backup as its own.
        defaults().set("destination", backup.string());
        storedRecord::write(defaults(), "backup", std::optional(BackupModel::BackupRef{backup.string(), idA}));
        emptyCatalog().setLayout(LayoutKind::byDate);
        // This model lives only long enough to be asked for its settings. After it is gone,
        // settle() runs the jobs it left, so that none of them reaches the model the test builds
        // later.
        auto probe = std::make_unique<BackupModel>(context, photos, runServices());
        RunSettings settings = probe->photos()->runSettings(true);
        probe.reset();
        settle();
        return settings;
    }

    // A model restored from the defaults, whose drive is connected while `connected` is.
    std::unique_ptr<BackupModel> restored() {
        ModelServices all = runServices();
        // The answer is worked out at each look from `connected`, not fixed now. A test can
        // therefore connect the drive under a living model by changing the flag and refreshing the
        // drive. No verdict means not connected.
        disks->judge = [this](const Path&) -> std::optional<ModelServices::Verdict> {
            if (!connected) return std::nullopt;
            return ModelServices::Verdict{.use = DriveUse::usable(), .volumeName = "Drive"};
        };
        return std::make_unique<BackupModel>(context, photos, std::move(all));
    }

    // The previews the model applied (computed ones, not the clearing at each start).
    void collectApplied(BackupModel& m) {
        QObject::connect(m.photos(), &hub::PhotosRun::previewChanged, [this, &m] {
            if (m.photos()->preview()) applied.push_back(*m.photos()->preview());
        });
    }

    // Read by the judge that restored() installs. Set it before restored() when the model should
    // start without its drive.
    bool connected = true;
    std::vector<RunPreview> applied;
    // Stays open until the fixture ends, unless a test resets it to close the database.
    std::unique_ptr<CatalogStore> store;
    std::vector<std::string> paths;  // the files the catalog records

    int starts = 0;
};

TEST_F(ModelPreview, RepeatedRefreshesStartOnePreviewUntilItIsAMinuteOld) {
    BackupModel& m = model();
    settle();
    // The preview made at the model's start is now older than a minute, so the refresh may start a
    // new one.
    later(61);
    countStarts(m);
    int dones = 0;
    m.refresh([&] { ++dones; });
    EXPECT_EQ(dones, 0) << "the count runs on a worker first";
    settle();
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(m.library()->counts(), (LibraryCounts{.photos = 3}));
    EXPECT_EQ(starts, 1);
    ASSERT_TRUE(m.photos()->preview());
    EXPECT_EQ(m.photos()->preview()->items, 3);

    // 10 s later the preview is still fresh.
    later(10);
    m.refresh([&] { ++dones; });
    settle();
    EXPECT_EQ(dones, 2);
    EXPECT_EQ(starts, 1);

    // A minute later it is not, but a computation that runs is left to finish.
    later(61);
    m.refresh();
    // The count asked by refresh() still waits on a worker when this forced request comes.
    // Together they must raise the starts by one, from 1 to 2, not by one each.
    m.refreshPreview(true);
    settle();
    EXPECT_EQ(starts, 2);

    later(61);
    m.refresh();
    settle();
    EXPECT_EQ(starts, 3);
}

TEST_F(ModelPreview, AFailedCountChangesNothingAndStillEndsTheRefresh) {
    BackupModel& m = model();
    settle();
    countStarts(m);
    // Makes the count fail on the worker, where it takes its snapshot.
    photos->duringSnapshot([] { throw std::runtime_error("library gone"); });
    // Opened after the first preview has settled, so that the single entry expected below belongs
    // to the failed count.
    RecordingLog log;
    bool done = false;
    m.refresh([&] { done = true; });
    settle();
    EXPECT_TRUE(done);
    // Unset rather than zero: the preview made at the start does not fill the counts, and a failed
    // count does not either.
    EXPECT_FALSE(m.library()->counts());
    EXPECT_EQ(starts, 0);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, larkspur::Log::Level::error);
    EXPECT_EQ(log.entries()[0].message, "the photo library could not be counted: library gone");
}

TEST_F(ModelPreview, WithoutAccessTheRefreshEndsAtOnceAndEmptiesTheYearsOnlyWithoutAUsableDrive) {
    struct Case {
        const char* name;
        bool withDestination;
        bool usable;
        bool yearsEmptied;
    };
    // Only a destination on a usable drive keeps the years. With no destination, or with a drive
    // that is read-only, the refresh empties them.
    for (const Case& c : {Case{"no destination", false, true, true}, Case{"unusable drive", true, false, true},
                          Case{"usable drive", true, true, false}}) {
        SCOPED_TRACE(c.name);
        // Access is allowed again in each pass while the model is built and is taken away only
        // before the refresh under test.
        access = LivePhotoSource::Access::allowed;
        ModelServices all = runServices();
        disks->drive = ModelServices::Verdict{
            .use = c.usable ? DriveUse::usable() : DriveUse::unusable(DriveUse::Reason::readOnly()),
            .volumeName = "Drive"};
        BackupModel m(context, photos, std::move(all));
        m.drive()->changeDestination(c.withDestination ? std::optional(backup) : std::nullopt);
        settle();
        // One known year, put in by hand, shows whether the refresh empties the list or leaves it.
        m.library()->showYears({YearBox{.year = 2024, .items = 1}});
        access = LivePhotoSource::Access::denied;
        bool done = false;
        m.refresh([&] { done = true; });
        // Checked without settle(): the callback runs inside refresh() itself, since nothing goes
        // to a worker.
        EXPECT_TRUE(done);
        EXPECT_EQ(m.library()->access(), LivePhotoSource::Access::denied);
        EXPECT_EQ(m.library()->years().empty(), c.yearsEmptied);
        EXPECT_EQ(workers->pendingJobs(), 0) << "no count is asked without access";
    }
}

TEST_F(ModelPreview, AForcedRequestCancelsTheRunningPreviewAndOnlyTheNewOneIsApplied) {
    BackupModel& m = model();
    collectApplied(m);
    workers->runJobs();  // the first preview is computed; its result waits for the main thread
    photos->add(AssetRow{.id = "p4", .created = in2023}, {ScriptedResource::of(1, "IMG_4.JPG", "four")});
    // The first result, with 3 items, is finished but not yet applied. The forced request must
    // make it void, so that the only preview applied is the one that counts p4, with 4 items.
    m.refreshPreview(true);
    settle();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].items, 4);
    EXPECT_EQ(m.photos()->lastPlan(), applied[0]);
}

// Workers whose jobs wait until the test runs the oldest.
class OneByOneWorkers final : public Workers {
public:
    using Workers::Workers;
    // Runs the oldest job; false when none waits.
    bool runFirst() {
        if (jobs_.empty()) return false;
        // Taken out of the queue before it runs, because the job may queue another one while it
        // runs.
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        job();
        return true;
    }

protected:
    // Only stores the job, so that a test can place its own steps between two jobs.
    void run(MainScheduler::Task work) override { jobs_.push_back(std::move(work)); }

private:
    std::deque<MainScheduler::Task> jobs_;
};

// Reads the years as the screen's rules give them, during a run as well, and not the library's
// stored list.
int64_t itemsShown(BackupModel& m) {
    int64_t items = 0;
    for (const YearBox& box : m.rules().shownYears()) items += box.items;
    return items;
}

// The Photos card shows the library's counts as soon as they are counted: the years are
// counted again with them, however young the preview, and a run that starts before they
// are still shows them.
TEST_F(ModelPreview, TheYearsAreCountedAgainWhenTheLibrarysCountsChangeAlsoIntoARunThatStartsMeanwhile) {
    // Has to be in place before model() builds the model, which takes its workers then.
    auto oneByOne = std::make_shared<OneByOneWorkers>(scheduler);
    runWorkers = oneByOne;
    const auto settleAll = [&] {
        while (oneByOne->runFirst() || scheduler->drain() > 0) {
        }
    };
    BackupModel& m = model();
    m.refresh();
    settleAll();
    ASSERT_EQ(m.library()->counts(), (LibraryCounts{.photos = 3}));
    ASSERT_EQ(itemsShown(m), 3);

    // Ten seconds later the preview is still young, so only the changed count, 4 instead of 3, can
    // bring the years up to date.
    later(10);
    photos->add(AssetRow{.id = "p4", .created = in2023}, {ScriptedResource::of(1, "IMG_4.JPG", "four")});
    m.refresh();
    settleAll();
    EXPECT_EQ(m.library()->counts(), (LibraryCounts{.photos = 4}));
    EXPECT_EQ(itemsShown(m), 4);

    later(10);
    photos->add(AssetRow{.id = "p5", .created = in2024}, {ScriptedResource::of(1, "IMG_5.JPG", "five")});
    m.refresh();
    ASSERT_TRUE(oneByOne->runFirst());  // the count
    // Brings the new count to the main thread, which queues the counting of the years. The run
    // started below queues behind it, so the next runFirst() takes the years and not the run.
    scheduler->drain();
    EXPECT_EQ(m.library()->counts(), (LibraryCounts{.photos = 5}));
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(oneByOne->runFirst());  // the years, started before the run
    scheduler->drain();
    ASSERT_TRUE(m.photos()->progress());
    EXPECT_EQ(itemsShown(m), 5);
    EXPECT_FALSE(m.photos()->preview()) << "no preview of the next run while one runs";
    settleAll();
}

TEST_F(ModelPreview, AUsableDriveWithoutACatalogIsPreviewedAgainstNone) {
    BackupModel& m = model();
    // A size left from before. The preview finds no catalog and has to clear it.
    m.drive()->showBackupBytes(1234);
    m.refreshPreview(true);
    settle();
    ASSERT_TRUE(m.photos()->preview());
    EXPECT_EQ(m.photos()->preview()->items, 3);
    // The contents "one", "two" and "three" have 3 + 3 + 5 = 11 bytes.
    EXPECT_EQ(m.photos()->preview()->bytes, 11);
    EXPECT_FALSE(m.drive()->backupBytes()) << "an empty backup has no size to show";
    EXPECT_EQ(m.library()->years(), (std::vector<YearBox>{{.year = 2024, .items = 2, .copying = 2},
                                              {.year = 2023, .items = 1, .copying = 1}}));
}

TEST_F(ModelPreview, AnUnconnectedDriveShowsTheCatalogUntilALaterPreviewReplacesIt) {
    backedUp(rememberBackup(), {"p1", "p3"});
    // Added after the catalog was written, so it is in the library but not in the backup. While
    // the drive is away, 2024 must show 2 items and not 3.
    photos->add(AssetRow{.id = "p4", .created = in2024}, {ScriptedResource::of(1, "IMG_4.JPG", "four")});
    connected = false;
    auto m = restored();
    settle();
    EXPECT_FALSE(m->photos()->preview());
    EXPECT_EQ(m->library()->years(), (std::vector<YearBox>{{.year = 2024, .items = 2, .done = 2},
                                               {.year = 2023, .items = 1, .done = 1}}));
    // Stored as p1, p3 and shown the other way round, the newest first.
    EXPECT_EQ(m->library()->recent(), (std::vector<std::string>{"p3", "p1"}));

    // Years already shown are not overwritten by the catalog again.
    m->library()->showYears({YearBox{.year = 2020, .items = 1}});
    m->refreshPreview(true);
    settle();
    EXPECT_EQ(m->library()->years(), (std::vector<YearBox>{{.year = 2020, .items = 1}}));

    connected = true;
    // The drive has to be looked at again first; the preview works with the verdict the model
    // holds.
    m->drive()->refresh();
    m->refreshPreview(true);
    settle();
    ASSERT_TRUE(m->photos()->preview());
    EXPECT_EQ(m->photos()->preview()->items, 1);
    // The size of what the catalog records, 3 + 3 + 5 bytes. The 4 bytes of p4 are still to be
    // copied and do not count.
    EXPECT_EQ(m->drive()->backupBytes(), 11);
    EXPECT_EQ(m->library()->years(), (std::vector<YearBox>{{.year = 2024, .items = 3, .done = 2, .copying = 1},
                                               {.year = 2023, .items = 1, .done = 1}}));
}

TEST_F(ModelPreview, WithoutADestinationTheYearsComeFromTheLibraryAlone) {
    // Hidden and not included by the options, so 2023 stays at 1 item. Without a backup to compare
    // with, the years carry no done or copying figures.
    photos->add(AssetRow{.id = "h1", .created = in2023, .hidden = true});
    auto m = std::make_unique<BackupModel>(context, photos, runServices());
    m->refresh();
    settle();
    EXPECT_FALSE(m->photos()->preview());
    EXPECT_EQ(m->library()->years(), (std::vector<YearBox>{{.year = 2024, .items = 2}, {.year = 2023, .items = 1}}));
}

TEST_F(ModelPreview, ChoosingADestinationDropsTheLibraryYearsOnTheirWay) {
    auto m = std::make_unique<BackupModel>(context, photos, runServices());
    m->refreshPreview(true);
    workers->runJobs();  // the library's years are counted; they wait for the main thread
    // The counted years belong to a model without a destination. Choosing one must make them void
    // although they are already computed.
    m->drive()->changeDestination(backup);
    // The destination's preview fails, so that nothing else fills the years.
    photos->duringSnapshot([] { throw std::runtime_error("library gone"); });
    settle();
    EXPECT_FALSE(m->photos()->preview());
    EXPECT_TRUE(m->library()->years().empty());
}

TEST_F(ModelPreview, TheFindingsOfAFinishedCheckAreNotCountedDoneUntilCopyAgainQueuedThem) {
    backedUp(rememberBackup());
    auto m = restored();
    settle();
    const std::vector<YearBox> allDone{{.year = 2024, .items = 2, .done = 2}, {.year = 2023, .items = 1, .done = 1}};
    EXPECT_EQ(m->library()->years(), allDone);
    ASSERT_EQ(paths.size(), 3u);

    // All three recorded files are findings: two are missing and one is changed. As long as they
    // are not queued, no year may count any of them as done.
    const BackupCheck::Report report{.missing = {paths[0], paths[1]},
                                     .changed = {BackupCheck::Changed{.path = paths[2]}}};
    ModelProbe(*m).setCheck(BackupModel::Check::running(1, 3));
    EXPECT_TRUE(m->checking()->checkFindings().empty());
    ModelProbe(*m).setCheck(BackupModel::Check::done(report, 3, false));
    EXPECT_EQ(m->checking()->checkFindings(), std::set<std::string>(paths.begin(), paths.end()));
    m->refreshPreview(true);
    settle();
    EXPECT_EQ(m->library()->years(), (std::vector<YearBox>{{.year = 2024, .items = 2}, {.year = 2023, .items = 1}}));

    // The last argument says that the findings are queued, after which they are no longer held
    // against the catalog. The catalog here still records all three files, so the years return to
    // all done.
    ModelProbe(*m).setCheck(BackupModel::Check::done(report, 3, true));
    EXPECT_TRUE(m->checking()->checkFindings().empty());
    m->refreshPreview(true);
    settle();
    EXPECT_EQ(m->library()->years(), allDone);
}

// A measured clock that moves only by the pauses taken on it, and calls `onPause` after each.
class PausedClock final : public larkspur::Clock {
public:
    // Derived from the pauses alone, so that the time measured is exactly the time slept.
    Instant now() const override { return Instant{} + std::chrono::duration_cast<Instant::duration>(slept); }
    // A stop asked before the pause ends it at once, without moving the clock or calling the hook.
    bool sleepFor(Duration duration, std::stop_token stop) override {
        if (stop.stop_requested()) return false;
        // The time and the count move before the hook is called, so the hook sees the pause as
        // already taken.
        slept += duration;
        ++pauses;
        if (onPause) onPause(pauses);
        return true;
    }
    Duration slept{0};
    int pauses = 0;
    std::function<void(int)> onPause;
};

TEST_F(ModelPreview, ACatalogThatFailsTwiceIsReadAtTheThirdTryAFifthOfASecondLater) {
    backedUp(rememberBackup());
    // Closes the database before its file is copied. While it is open, rows may be in the
    // write-ahead log alone, and a copy of the main file would lack them.
    store.reset();
    const fs::path good = catalogFile().string() + ".good";
    fs::copy_file(catalogFile(), good);
    auto clock = std::make_shared<PausedClock>();
    ModelServices all = runServices();
    all.steady = clock;
    BackupModel m(context, photos, std::move(all));
    settle();
    // A catalog that opens at the first try costs no pause.
    ASSERT_EQ(clock->pauses, 0);

    for (const bool opensAgain : {true, false}) {
        SCOPED_TRACE(opensAgain ? "opens at the third try" : "never opens");
        clock->slept = {};
        clock->pauses = 0;
        // Cleared, so that a size seen after the preview can only come from a catalog it read.
        m.drive()->showBackupBytes(std::nullopt);
        {
            std::ofstream garbage(catalogFile(), std::ios::trunc);
            garbage << "not a database";
        }
        // The hook runs after each pause. Putting the good file back at the second pause means
        // that tries one and two meet garbage and the third one succeeds. It is set anew in each
        // pass, since it refers to that pass's variable.
        clock->onPause = [&](int pause) {
            if (opensAgain && pause == 2) fs::copy_file(good, catalogFile(), fs::copy_options::overwrite_existing);
        };
        RecordingLog log;
        m.refreshPreview(true);
        settle();
        if (opensAgain) {
            EXPECT_TRUE(log.entries().empty()) << "a catalog read at a later try is no failure";
            EXPECT_EQ(clock->pauses, 2);
            EXPECT_NEAR(clock->slept.count(), 0.2, 1e-9);
            ASSERT_TRUE(m.photos()->preview());
            // Nothing is left to copy, because the catalog read at the third try records all three
            // photos.
            EXPECT_EQ(m.photos()->preview()->items, 0);
            EXPECT_EQ(m.drive()->backupBytes(), 11);
        } else {
            // The tries end after five pauses. The failure is then logged once, with the file's
            // path, and neither a preview nor a size is shown.
            EXPECT_EQ(clock->pauses, 5);
            ASSERT_EQ(log.entries().size(), 1u);
            EXPECT_NE(log.entries()[0].message.find(catalogFile().string()), std::string::npos)
                << log.entries()[0].message;
            EXPECT_FALSE(m.photos()->preview());
            EXPECT_FALSE(m.drive()->backupBytes());
            // The failure counts as this minute's preview.
            later(30);
            m.refreshPreview(false);
            EXPECT_EQ(workers->pendingJobs(), 0);
        }
    }
}

TEST_F(ModelPreview, TheFirstPreviewOfARestoredModelUsesTheRestoredOptions) {
    photos->add(AssetRow{.id = "h1", .created = in2024, .hidden = true}, {ScriptedResource::of(1, "IMG_H.JPG", "h")});
    BackupOptions options = BackupOptions::standard;
    // Stored before the model is built. If the first preview used the standard options, it would
    // leave out the hidden photo and count 3 items.
    options.includeHidden = true;
    storedRecord::write(defaults(), "options", std::optional(options));
    defaults().set("destination", backup.string());
    auto m = restored();
    collectApplied(*m);
    settle();
    ASSERT_FALSE(applied.empty());
    // The first preview applied is the one that matters: a later one with the right options would
    // hide an early one without them.
    EXPECT_EQ(applied[0].items, 4);
    EXPECT_EQ(m->library()->years().front(), (YearBox{.year = 2024, .items = 3, .copying = 3}));
}

}  // namespace
}  // namespace orrery::test
