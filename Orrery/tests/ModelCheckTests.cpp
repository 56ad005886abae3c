// Check My Backup and Copy Again through the model: a real backup folder and local catalog,
// recording services, the manual scheduler and workers.
#include "Orrery/tests/RunFixture.h"
#include "testing/model/ModelProbe.h"

#include "Orrery/model/StoredRecord.h"
#include "testing/model/ManualScheduler.h"
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/files/StateName.h"
#include "drive-and-files/CatalogStore.h"
#include "testing/RecordingLog.h"
#include "testing/TempDir.h"

#include <QObject>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;
using Check = BackupModel::Check;


// Hashes the bytes of the string itself, so a file recorded as "c" and stored as "c, edited" gets
// two different values without any file being read.
std::string sha(const std::string& content) { return larkspur::Sha256::hexOf(std::string_view(content)); }

// A measured clock that moves 1 ms every time it is read.
class TickingClock final : public larkspur::Clock {
public:
    // The count is raised before it is used, so the first read gives 1 ms and two reads never give
    // the same instant.
    Instant now() const override { return Instant{} + std::chrono::milliseconds(++ticks); }
    // Returns at once and leaves ticks alone, so virtual time passes only through reads of now().
    bool sleepFor(Duration, std::stop_token) override { return true; }
    // Number of reads so far, which is also the virtual time in milliseconds. Mutable because
    // now() is const, atomic so that reads from different threads are each counted. A test can
    // load it directly to measure time without adding a tick.
    mutable std::atomic<int64_t> ticks{0};
};

// Tests call arrange first, then makeWith or checkModel, since the model looks at the drive and
// catalog while it is being set up. After that checkBackup or copyAgain only queues a job;
// finishWork runs it and delivers its result, so a test can interfere in between.
class ModelCheck : public RunFixture {
protected:
    // The drive's backup of `idA` holds `onDrive`; its catalog records `recorded`, one entry
    // per file with the hash of the content given.
    void arrange(const std::map<std::string, std::string>& recorded, const std::map<std::string, std::string>& onDrive) {
        // The id written here must be the one catalogFile() and the BackupRef in makeWith use, or
        // drive, catalog and model would speak of different backups.
        writeInfo(backup, idA);
        for (const auto& [path, content] : onDrive) writeFile(backup / path, content);
        fs::create_directories(catalogFile().parent_path());
        CatalogStore store(catalogFile(), false);
        store.setLayout(LayoutKind::byDate);
        // Ids follow the path order of the map: for recordedFour, a.jpg becomes asset-0 and d.jpg
        // asset-3. Each entry starts out complete, which is what lets the Copy Again test see
        // which ones were marked.
        int n = 0;
        for (const auto& [path, content] : recorded) {
            store.put(CatalogEntry{
                .asset = AssetRow{.id = "asset-" + std::to_string(n++)},
                .files = {CatalogFile{.path = path, .role = Role::original(), .size = static_cast<int64_t>(content.size()),
                                      .sha256 = sha(content)}},
                .complete = true,
            });
        }
    }

    fs::path catalogFile() const { return stateFolder() / "catalogs" / (StateName::of(idA) + ".sqlite"); }

    // The model over the run services as `change` leaves them, at the backup folder.
    BackupModel& makeWith(const std::function<void(ModelServices&)>& change) {
        // The services are changed before the model is built from them, so the model never sees
        // the unchanged set. Assigning to own destroys the model of an earlier call; a reference
        // returned by that call must not be used afterwards.
        ModelServices all = runServices();
        change(all);
        own = std::make_unique<BackupModel>(context, photos, std::move(all));
        own->drive()->changeDestination(backup);
        ModelProbe(*own).setBackupRef(BackupModel::BackupRef{backup.string(), idA});
        // The preview the destination asked for is done with.
        finishWork();
        return *own;
    }
    BackupModel& checkModel() {
        return makeWith([](ModelServices&) {});
    }

    // Runs the started worker and brings what it posted to the main thread.
    void finishWork() {
        // The order matters: jobs post their results to the scheduler while they run, so draining
        // first would leave those results undelivered.
        workers->runJobs();
        scheduler->drain();
    }

    // Null both when there is no check and while one is still running. The pointer refers to the
    // check the model holds now, so copy the value before doing anything that replaces it.
    static const Check::Done* done(const BackupModel& m) {
        return m.checking()->check() ? std::get_if<Check::Done>(&m.checking()->check()->value) : nullptr;
    }

    // As a member of the derived fixture it is destroyed before the members of RunFixture, such as
    // the scheduler and workers the model works with.
    std::unique_ptr<BackupModel> own;
};

// b and d missing, c changed, x unknown; a sound.
const std::map<std::string, std::string> recordedFour{
    {"2024/01/a.jpg", "a"}, {"2024/01/b.jpg", "b"}, {"2024/01/c.jpg", "c"}, {"2024/02/d.jpg", "d"}};
const std::map<std::string, std::string> driveOfFour{{"2024/01/a.jpg", "a"}, {"2024/01/c.jpg", "c, edited"}, {"x.txt", "x"}};

TEST_F(ModelCheck, WhoCanCheck) {
    arrange(recordedFour, driveOfFour);
    // Each row changes one thing in an otherwise usable model. A read-only drive still allows a
    // check, because checking only reads; a finished check allows another. The last two rows
    // rebuild the facts with only the catalog or only the info, showing that both are needed.
    const std::vector<std::tuple<std::string, std::function<void(BackupModel&)>, bool>> cases{
        {"usable", [](BackupModel&) {}, true},
        {"read-only drive", [](BackupModel& m) { ModelProbe(m).setDriveUse(DriveUse::unusable(DriveUse::Reason::readOnly())); }, true},
        {"not judged", [](BackupModel& m) { ModelProbe(m).setDriveUse(std::nullopt); }, false},
        {"network drive", [](BackupModel& m) { ModelProbe(m).setDriveUse(DriveUse::unusable(DriveUse::Reason::network())); }, false},
        {"backup running", [](BackupModel& m) { ModelProbe(m).setProgress(RunProgress{}); }, false},
        {"files run running", [](BackupModel& m) { ModelProbe(m).setFilesRunning(true); }, false},
        {"check running", [](BackupModel& m) { ModelProbe(m).setCheck(Check::running(1, 2)); }, false},
        {"check done", [](BackupModel& m) { ModelProbe(m).setCheck(Check::done({}, 0, false)); }, true},
        {"no record", [](BackupModel& m) { ModelProbe(m).setFacts(BackupModel::Facts{.catalog = m.drive()->facts().catalog}); }, false},
        {"no catalog", [](BackupModel& m) { ModelProbe(m).setFacts(BackupModel::Facts{.info = m.drive()->facts().info}); }, false},
    };
    for (const auto& [name, arrangeModel, expected] : cases) {
        SCOPED_TRACE(name);
        BackupModel& m = checkModel();
        // Without a catalog at the start, the rows that expect false would pass for the wrong
        // reason.
        ASSERT_TRUE(m.drive()->facts().catalog);
        arrangeModel(m);
        EXPECT_EQ(m.rules().canCheck(), expected);
        m.checking()->checkBackup();
        // checkBackup applies the rule itself: called when canCheck is false, it queues nothing.
        EXPECT_EQ(workers->pendingJobs(), expected ? 1 : 0);
        if (expected) {
            // The check shows as running as soon as it is queued, with 0 of 0 because no job has
            // yet counted the files.
            EXPECT_EQ(m.checking()->check(), Check::running(0, 0));
            EXPECT_EQ(m.rules().activity(), BackupModel::Activity::check);
            EXPECT_FALSE(m.rules().canCheck());
        }
        // Runs the queued job before the next row replaces the model, so that row counts pending
        // jobs from zero.
        finishWork();
    }
}

// A backup that holds no file yet has nothing to read back: Check My Backup is not offered
// (it would only find that all of none match), until a file is catalogued.
TEST_F(ModelCheck, ABackupOfNoFileOffersNoCheckUntilItHoldsOne) {
    // This still creates a catalog with its layout, only without entries, so the model finds a
    // catalog and must tell an empty one from a missing one.
    arrange({}, {});
    BackupModel& m = checkModel();
    ASSERT_TRUE(m.drive()->facts().info);
    ASSERT_TRUE(m.drive()->facts().catalog);
    EXPECT_TRUE(m.drive()->facts().catalogEmpty);
    EXPECT_FALSE(m.rules().canCheck());
    m.checking()->checkBackup();
    EXPECT_EQ(workers->pendingJobs(), 0);
    EXPECT_EQ(m.checking()->check(), std::nullopt);

    arrange({{"2024/01/a.jpg", "a"}}, {{"2024/01/a.jpg", "a"}});
    // The catalog was filled behind the model's back; its facts change only after a refresh and
    // the work that refresh queues.
    m.drive()->refresh();
    finishWork();
    EXPECT_FALSE(m.drive()->facts().catalogEmpty);
    EXPECT_TRUE(m.rules().canCheck());
}

TEST_F(ModelCheck, TwoMissingAndOneChangedNeedALookOfThree) {
    arrange(recordedFour, driveOfFour);
    defaults().set("notices", true);
    BackupModel& m = checkModel();
    // An earlier run's report is put in place so the test can see checkBackup clear it at once,
    // before the job has run.
    ModelProbe(m).setReport(RunReport{});
    int ended = 0;
    m.setOnRunEnd([&] { ++ended; });
    m.checking()->checkBackup();
    EXPECT_EQ(m.photos()->report(), std::nullopt);
    finishWork();

    // The changed file carries the hash of what is on the drive now, not the recorded one. The
    // look count below is 2 missing plus 1 changed, 3; the unknown x.txt does not add to it.
    const BackupCheck::Report expected{.ok = 1,
                                       .missing = {"2024/01/b.jpg", "2024/02/d.jpg"},
                                       .changed = {{.path = "2024/01/c.jpg", .sha256 = sha("c, edited")}},
                                       .unknown = {"x.txt"}};
    // Of the 3 files Copy Again would take out, the changed one alone takes 1.
    EXPECT_EQ(m.checking()->check(), Check::done(expected, 3, false, 1));
    EXPECT_EQ(m.checking()->checksDone(), 1);
    const LastCheck last{.date = now, .ok = 1, .look = 3, .backupId = idA};
    EXPECT_EQ(m.checking()->lastCheck(), last);
    EXPECT_EQ(storedRecord::read<LastCheck>(defaults(), "lastCheck"), last);
    ASSERT_EQ(notifier.posted.size(), 1u);
    // The id ends in the number of files that need a look, here 3.
    EXPECT_EQ(notifier.posted[0].id, "check-" + std::string(idA) + "-3");
    EXPECT_EQ(announced.back(), m.rules().foot(true).line);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(m.rules().canCheck());
    // The check only read: the catalog still records every file.
    EXPECT_EQ(CatalogStore(catalogFile(), true).load()->entries.size(), 4u);
}

TEST_F(ModelCheck, OnlyUnknownFilesNeedNoLookAndNoNotice) {
    arrange({{"2024/01/a.jpg", "a"}}, {{"2024/01/a.jpg", "a"}, {"x.txt", "x"}, {"y.txt", "y"}});
    // Notices are switched on, so an empty list at the end comes from the result and not from the
    // setting.
    defaults().set("notices", true);
    BackupModel& m = checkModel();
    m.checking()->checkBackup();
    finishWork();
    ASSERT_NE(done(m), nullptr);
    EXPECT_EQ(done(m)->report.unknown, (std::vector<std::string>{"x.txt", "y.txt"}));
    EXPECT_EQ(done(m)->copyable, 0);
    EXPECT_EQ(m.checking()->lastCheck(), (LastCheck{.date = now, .ok = 1, .look = 0, .backupId = idA}));
    EXPECT_TRUE(notifier.posted.empty());
}

TEST_F(ModelCheck, AStoppedOrFailedCheckKeepsTheLastCheckAndStillCounts) {
    // Nine sound files a day earlier cannot come from this four-file backup, so any overwrite of
    // the record would show.
    const LastCheck earlier{.date = now.adding(-86400), .ok = 9, .look = 0, .backupId = idA};
    // Both interferences happen after the check is queued and before its job runs, so the failure
    // arises in the job and not in the rules that allow the start.
    const std::vector<std::pair<std::string, std::function<void(BackupModel&, const fs::path&)>>> cases{
        {"stopped", [](BackupModel& m, const fs::path&) { m.stop(); }},
        {"catalog unreadable",
         [](BackupModel&, const fs::path& catalog) {
             fs::remove(catalog);
             fs::create_directories(catalog);
         }},
    };
    for (const auto& [name, interfere] : cases) {
        SCOPED_TRACE(name);
        // The path may hold nothing, a catalog file or a folder left by a case; remove_all copes
        // with each, and arrange then starts from a fresh catalog.
        fs::remove_all(catalogFile());
        arrange(recordedFour, driveOfFour);
        defaults().set("notices", true);
        BackupModel& m = checkModel();
        ModelProbe(m).setLastCheck(earlier);
        m.checking()->checkBackup();
        interfere(m, catalogFile());
        finishWork();
        // A failed read ends in the same result as a stop: stopped is set and no files are
        // reported, so partial findings are never shown.
        EXPECT_EQ(m.checking()->check(), Check::done(BackupCheck::Report{.stopped = true}, 0, false));
        EXPECT_EQ(m.checking()->lastCheck(), earlier);
        EXPECT_EQ(m.checking()->checksDone(), 1);
        EXPECT_TRUE(notifier.posted.empty());
        EXPECT_EQ(announced.back(), m.rules().foot(true).line);
    }
}

TEST_F(ModelCheck, ACatalogThatCannotBeOpenedIsLoggedWithItsPathAndTheSystemsText) {
    arrange(recordedFour, driveOfFour);
    BackupModel& m = checkModel();
    // Created after the model is set up, so the messages gathered belong to the check.
    RecordingLog log;
    m.checking()->checkBackup();
    // A folder in the catalog's place: the database cannot open it.
    fs::remove(catalogFile());
    fs::create_directories(catalogFile());
    // The system's text: the database's account of the failure, and the system's error.
    const std::string systemText = "unable to open database file (" + std::string(std::strerror(EISDIR)) + ")";
    finishWork();
    std::vector<std::string> errors;
    for (const auto& entry : log.entries())
        if (entry.level == larkspur::Log::Level::error) errors.push_back(entry.message);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_TRUE(errors[0].starts_with("Check My Backup: ")) << errors[0];
    EXPECT_NE(errors[0].find(catalogFile().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(systemText), std::string::npos) << errors[0];
    EXPECT_EQ(m.checking()->check(), Check::done(BackupCheck::Report{.stopped = true}, 0, false));
}

TEST_F(ModelCheck, NothingStartsWithoutADriveWriter) {
    arrange(recordedFour, driveOfFour);
    BackupModel& m = makeWith([this](ModelServices&) {
        // The refusal concerns opening the drive for the job, not the facts, so canCheck stays
        // true below and the failure appears only when the check is started.
        disks->opens = nullptr;
        disks->refusal = "drive gone";
    });
    ModelProbe(m).setReport(RunReport{});
    workers->runJobs();  // the report kept in the state folder
    ASSERT_TRUE(m.rules().canCheck());
    const RecordingLog log;
    m.checking()->checkBackup();
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message,
              "Check My Backup: the backup folder " + m.drive()->destination()->string() + " could not be opened: drive gone");
    EXPECT_EQ(m.checking()->check(), std::nullopt);
    // The earlier report survives, unlike in a check that starts: the drive has to be opened
    // before the old report is dropped.
    EXPECT_TRUE(m.photos()->report());
    EXPECT_EQ(workers->pendingJobs(), 0);
}

TEST_F(ModelCheck, ASecondCheckDropsTheFirstsLateProgress) {
    arrange(recordedFour, driveOfFour);
    // Progress comes back through a scheduler of its own, so that it can arrive late.
    auto progressMain = std::make_shared<ManualScheduler>();
    // Only progress goes through this scheduler; the final result still arrives through the
    // fixture's own. finishWork drains just the latter, so the first check's progress stays
    // waiting after its result is in.
    BackupModel& m = makeWith([&](ModelServices& all) { all.scheduler = progressMain; });
    m.checking()->checkBackup();
    finishWork();
    ASSERT_NE(done(m), nullptr);
    ASSERT_GT(progressMain->pendingPosts(), 0);

    m.checking()->checkBackup();
    // This delivers the first check's progress while the second is running. It must be ignored, so
    // the second stays at 0 of 0.
    progressMain->drain();
    EXPECT_EQ(m.checking()->check(), Check::running(0, 0));
    // Only the job is run and the fixture's scheduler is not drained, so the result is held back
    // and the last progress stays visible. It reads 4 of 4 because the total counts recorded
    // files; x.txt is not among them.
    workers->runJobs();
    progressMain->drain();
    EXPECT_EQ(m.checking()->check(), Check::running(4, 4));
    scheduler->drain();
    EXPECT_EQ(m.checking()->checksDone(), 2);
}

TEST_F(ModelCheck, ProgressReachesTheMainThreadAtMostFourTimesAVirtualSecondPlusTheLast) {
    // One entry holding 10,000 files, none of them on the drive.
    writeInfo(backup, idA);
    fs::create_directories(catalogFile().parent_path());
    CatalogEntry entry{.asset = AssetRow{.id = "many"}};
    for (int n = 0; n < 10'000; ++n)
        entry.files.push_back(CatalogFile{.path = "2024/" + std::to_string(n) + ".jpg", .role = Role::original(), .sha256 = sha("")});
    {
        // The inner scope closes the store before the model opens the same catalog.
        CatalogStore store(catalogFile(), false);
        store.setLayout(LayoutKind::byDate);
        store.put(entry);
    }
    auto clock = std::make_shared<TickingClock>();
    BackupModel& m = makeWith([&](ModelServices& all) { all.steady = clock; });
    std::vector<Check::Running> shown;
    QObject::connect(m.checking(), &hub::Checking::checkChanged, [&] {
        // The 0 of 0 shown at the start is left out, since it is set by checkBackup and is not
        // progress from the job.
        if (const auto* running = m.checking()->check() ? std::get_if<Check::Running>(&m.checking()->check()->value) : nullptr)
            if (running->total > 0) shown.push_back(*running);
    });
    m.checking()->checkBackup();
    const int64_t before = clock->ticks;
    finishWork();
    const double seconds = static_cast<double>(clock->ticks - before) / 1000.0;
    // With too little virtual time the limits below would hold for almost any number of updates.
    ASSERT_GE(seconds, 9.0);
    // For 10 virtual seconds this allows at most 41 updates and the next line asks for at least
    // 38, so progress may be neither too frequent nor too rare.
    EXPECT_LE(static_cast<double>(shown.size()), 4 * seconds + 1);
    EXPECT_GE(static_cast<double>(shown.size()), 4 * seconds - 2);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), (Check::Running{10'000, 10'000}));
    ASSERT_NE(done(m), nullptr);
    EXPECT_EQ(done(m)->report.missing.size(), 10'000u);
}

TEST_F(ModelCheck, CopyAgainDoesNothingWithNothingToCopyOrOnceQueued) {
    arrange(recordedFour, driveOfFour);
    const BackupCheck::Report found{.missing = {"2024/01/b.jpg"}};
    // Three states in turn: nothing copyable although a file is missing, files already queued, and
    // a check still running. Each must stay as it is, with no job queued.
    for (const auto& shown : {Check::done(found, 0, false), Check::done(found, 1, true), Check::running(1, 4)}) {
        BackupModel& m = checkModel();
        ModelProbe(m).setCheck(shown);
        m.checking()->copyAgain();
        EXPECT_EQ(workers->pendingJobs(), 0);
        EXPECT_EQ(m.checking()->check(), shown);
    }
}

TEST_F(ModelCheck, CopyAgainMarksTheFoundFilesAndCanBeTriedAgainAfterAFailure) {
    arrange(recordedFour, driveOfFour);
    BackupModel& m = checkModel();
    m.checking()->checkBackup();
    finishWork();
    ASSERT_NE(done(m), nullptr);
    // A copy, because the check held by the model is replaced when Copy Again runs.
    const Check::Done found = *done(m);

    // A folder in the catalog's place: the store cannot be opened for writing.
    const fs::path aside = catalogFile().string() + ".aside";
    // Moving the catalog aside keeps its entries intact for the second attempt.
    fs::rename(catalogFile(), aside);
    fs::create_directories(catalogFile());
    {
        RecordingLog log;
        m.checking()->copyAgain();
        finishWork();
        // Its own line; the preview that reads the same catalog may log another.
        const auto entries = log.entries();
        const auto copyAgain = std::ranges::find_if(
            entries, [](const larkspur::Log::Entry& entry) { return entry.message.starts_with("Copy Again: "); });
        ASSERT_NE(copyAgain, entries.end());
        EXPECT_EQ(copyAgain->level, larkspur::Log::Level::error);
        EXPECT_NE(copyAgain->message.find(catalogFile().string()), std::string::npos) << copyAgain->message;
    }
    // The queued flag is false again after the failure. Left true, it would make the next
    // copyAgain do nothing.
    EXPECT_EQ(m.checking()->check(), Check::done(found.report, found.copyable, false, found.copyableChanged));

    // The empty folder has to go first, as a file cannot be renamed onto a folder.
    fs::remove(catalogFile());
    fs::rename(aside, catalogFile());
    m.checking()->copyAgain();
    finishWork();
    EXPECT_EQ(m.checking()->check(), Check::done(found.report, found.copyable, true, found.copyableChanged));

    const Catalog after = *CatalogStore(catalogFile(), true).load();
    for (const auto& [id, entry] : after.entries) {
        SCOPED_TRACE(id);
        // Copy Again may leave an entry without files, so an empty one counts as touched. The
        // entries of b, c and d must be incomplete, while that of a.jpg stays complete.
        const bool touched = entry.files.empty() || entry.files[0].path != "2024/01/a.jpg";
        EXPECT_EQ(entry.complete, !touched);
    }
    // c.jpg is still on the drive but is no longer expected there, just like the missing b.jpg and
    // d.jpg.
    EXPECT_EQ(BackupCheck::expectedFiles(after.entries), (std::set<std::string>{"2024/01/a.jpg"}));
}

}  // namespace
}  // namespace orrery::test
