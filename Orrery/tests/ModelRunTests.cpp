/*
 * Takes backup runs through the model from the request to the history, with scripted drivers in
 * the place of the copying. A request settles the folder, the identifier and the catalog, then a
 * driver gets the settings; its reports feed the progress, and its final report feeds the history,
 * the last backup, the last check and the log. Tests call backUpNow(), send reports, call
 * finish(), and run the waiting worker jobs before they look at a saved file. The last tests
 * follow the same values to the announcements made once per turn of the event loop.
 */
#include "Orrery/tests/RunFixture.h"
#include "testing/model/ModelProbe.h"

#include "LarkspurKit/Json.h"
#include "Orrery/model/LastRun.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/shell/Shortcuts.h"

#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/FileDriveWriter.h"
#include "testing/ManualClock.h"
#include "testing/RecordingLog.h"
#include "testing/TempDir.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orrery::test {
namespace {

using Phase = RunProgress::Phase;
namespace fs = std::filesystem;


// Planned equals copied, so the report leaves nothing over. Tests that need a remainder raise
// `planned` afterwards.
RunReport copied(int64_t files, std::optional<StopReason> stop = std::nullopt) {
    RunReport report;
    report.planned = files;
    report.copied = files;
    report.stop = std::move(stop);
    return report;
}

std::set<std::string> catalogIds(const fs::path& file) {
    std::set<std::string> ids;
    // A database that holds no catalog gives the empty set, the same as a catalog without entries.
    // The store is closed again as soon as it is loaded.
    const Catalog catalog = CatalogStore(file, false).load().value_or(Catalog{});
    for (const auto& [id, entry] : catalog.entries) ids.insert(id);
    return ids;
}

using ModelRunStart = RunFixture;

TEST_F(ModelRunStart, BackUpNowStartsARunThatEndsInHistoryAndLastBackup) {
    BackupModel& m = model();
    int ended = 0;
    m.setOnRunEnd([&] { ++ended; });
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    // A started run has progress at once, with every field at its default, before the driver has
    // reported anything. Having none means that no run goes on.
    EXPECT_EQ(m.photos()->progress(), RunProgress{});
    EXPECT_EQ(m.rules().activity(), BackupModel::Activity::backup);
    EXPECT_EQ(awake->held, 1);
    EXPECT_EQ(announced.back(), Words::key::axStarted());
    const std::string id = driver->settings.info->id;
    EXPECT_EQ(m.drive()->backupRef(), (BackupModel::BackupRef{backup.string(), id}));
    // The catalog exists as soon as the run has started, not only once something was copied.
    EXPECT_TRUE(fs::exists(m.catalogs().forBackup(id)));
    EXPECT_EQ(driver->settings.info->version, 2);

    finish(*driver, copied(3));
    EXPECT_EQ(ModelProbe(m).driver(), nullptr);
    EXPECT_EQ(m.photos()->progress(), std::nullopt);
    EXPECT_EQ(m.photos()->report(), copied(3));
    EXPECT_EQ(awake->released, 1);
    ASSERT_EQ(m.history().size(), 1u);
    EXPECT_EQ(m.history()[0].backupId, id);
    EXPECT_EQ(m.history()[0].copied, 3);
    EXPECT_EQ(m.drive()->lastBackup(), (BackupModel::LastBackup{now, 3}));
    // The history is written by a worker, so the file can be compared only after the jobs have
    // run; the list in memory has the entry already.
    workers->runJobs();
    EXPECT_EQ(savedHistory(), m.history());
    EXPECT_EQ(announced.back(), m.rules().foot(true).line);
    EXPECT_EQ(ended, 1);
}

TEST_F(ModelRunStart, NothingStartsDuringACheckWithoutADestinationOrOnceTheApplicationEnds) {
    // The cases share the fixture's model. The end of the application comes last because it cannot
    // be taken back: no run starts on that model afterwards.
    const std::vector<std::pair<std::string, std::function<void(BackupModel&)>>> cases{
        {"check running", [](BackupModel& m) { ModelProbe(m).setCheck(BackupModel::Check::running(1, 9)); }},
        {"no destination", [](BackupModel& m) { ModelProbe(m).setDestination(std::nullopt); }},
        {"the application ends", [](BackupModel& m) { m.endWork(); }},
    };
    for (const auto& [name, arrange] : cases) {
        SCOPED_TRACE(name);
        BackupModel& m = model();
        // Undoes the case before: the destination is set again and the check removed, so that only
        // the condition arranged next can keep the run from starting.
        m.drive()->changeDestination(backup);
        ModelProbe(m).setCheck(std::nullopt);
        arrange(m);
        const auto check = m.checking()->check();
        EXPECT_EQ(backUpNow(), nullptr);
        EXPECT_EQ(m.photos()->progress(), std::nullopt);
        EXPECT_EQ(m.checking()->check(), check);
        EXPECT_EQ(m.photos()->report(), std::nullopt);
        // A refused start must not hold the computer awake, since no end would come to release it.
        EXPECT_EQ(awake->held, 0);
    }
}

// The one error line a test's action logged.
std::string loggedError(const RecordingLog& log) {
    const auto entries = log.entries();
    EXPECT_EQ(entries.size(), 1u);
    // The expectation above does not end the function, so an empty list has to be caught before
    // its first entry is read.
    if (entries.empty()) return {};
    EXPECT_EQ(entries[0].level, larkspur::Log::Level::error);
    return entries[0].message;
}

TEST_F(ModelRunStart, ACatalogThatCannotBeCreatedStartsNothingAndRefreshesTheDrive) {
    BackupModel& m = model();
    // A file where the catalogs folder should be: no database can be made under it.
    writeFile(stateFolder() / "catalogs", "not a folder");
    // The state a chained, nightly run would bring along. A start that fails has to drop both, or
    // the next manual run would be taken for one of those.
    ModelProbe(m).chained() = true;
    m.photos()->askedBy(NotchPlan::Origin::nightly);
    int refreshed = 0;
    QObject::connect(m.drive(), &hub::Destination::driveUseChanged, [&] { ++refreshed; });
    const RecordingLog log;
    EXPECT_EQ(backUpNow(), nullptr);
    // The folder and its identifier are remembered although no run came about, and the error names
    // the catalog file made from that identifier.
    ASSERT_TRUE(m.drive()->backupRef());
    const std::string line = loggedError(log);
    EXPECT_TRUE(line.starts_with("the backup could not start: the catalog " +
                                 m.catalogs().forBackup(m.drive()->backupRef()->id).string() + " could not "))
        << line;
    // The system's own text for a path that leads through a file has to be in the line, so that
    // the cause can be read from the log.
    EXPECT_NE(line.find(std::strerror(ENOTDIR)), std::string::npos) << line;
    EXPECT_GE(refreshed, 1);
    EXPECT_EQ(m.photos()->progress(), std::nullopt);
    EXPECT_FALSE(ModelProbe(m).chained());
    EXPECT_EQ(m.photos()->origin(), NotchPlan::Origin::manual);
    EXPECT_EQ(m.drive()->backupRef()->path, backup.string());
}

TEST_F(ModelRunStart, AFolderGoneSinceTheLastLookStartsNothing) {
    BackupModel& m = model();
    // Removed after the model was built, so the model still believes in the folder until the start
    // makes it look again.
    fs::remove_all(backup);
    EXPECT_EQ(backUpNow(), nullptr);
    // The look made for the run finds it gone: not connected, and nothing opened.
    EXPECT_EQ(m.drive()->driveUse(), std::nullopt);
    EXPECT_EQ(m.rules().driveCardLines().back(), Words::key::cardNotConnected());
    // The start gives up before a writer is opened, and no identifier is remembered for a folder
    // that is not there.
    EXPECT_TRUE(writers.empty());
    EXPECT_EQ(m.photos()->progress(), std::nullopt);
    EXPECT_EQ(m.drive()->backupRef(), std::nullopt);
}

// Another backup's record where this one was remembered is not its drive until the user
// chooses the folder; the run then takes the record's identifier.
TEST_F(ModelRunStart, TheDrivesRecordWinsOverTheRememberedIdentifierOnceTheUserChoosesTheFolder) {
    writeInfo(backup, idA, LayoutKind::yearThenAlbum);
    // Marks the catalog of `idA` as taken back from the drive. The run must carry this mark in its
    // settings once it goes by that identifier.
    defaults().set("takenBack", std::vector<std::string>{idA});
    BackupModel& m = model();
    ModelProbe(m).setBackupRef(BackupModel::BackupRef{backup.string(), idB});
    // The folder's record says `idA` and the model remembers `idB`. That alone starts nothing, and
    // the remembered identifier stays as it was.
    EXPECT_EQ(backUpNow(), nullptr);
    EXPECT_EQ(m.drive()->backupRef(), (BackupModel::BackupRef{backup.string(), idB}));
    // Choosing the folder is the user's consent. An empty answer means that there was no
    // objection, and the same request then starts a run under `idA`.
    EXPECT_EQ(usedFolder(m, backup), std::nullopt);
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->settings.info->id, idA);
    EXPECT_TRUE(driver->settings.catalogTakenBack);
    EXPECT_EQ(m.drive()->backupRef(), (BackupModel::BackupRef{backup.string(), idA}));
    EXPECT_EQ(storedRecord::read<BackupModel::BackupRef>(defaults(), "backup"), m.drive()->backupRef());
}

// The drive's catalog is taken back on a worker: a run asked meanwhile waits for it, rather
// than start a new catalog in its place, and then starts with it.
TEST_F(ModelRunStart, ARunAskedWhileTheDrivesCatalogIsTakenBackStartsWithIt) {
    writeInfo(backup, idA);
    writeDriveCatalog(backup, {"2024/a.jpg"});
    BackupModel& m = model();
    ASSERT_TRUE(m.catalogs().takingBack());
    // Nothing starts yet, but the request is kept. No catalog may appear under the identifier
    // either, since the copy from the drive is going to take that name.
    EXPECT_EQ(backUpNow(), nullptr);
    EXPECT_FALSE(fs::exists(m.catalogs().forBackup(idA)));
    // The jobs finish the copy. The drained main thread then starts the run that was put off,
    // without a second request.
    workers->runJobs();
    scheduler->drain();
    ASSERT_EQ(drivers.size(), 1u);
    const ScriptedDriver& driver = *drivers.back();
    EXPECT_EQ(driver.settings.info->id, idA);
    EXPECT_TRUE(driver.settings.catalogTakenBack);
    // The entry of the drive's catalog is there, so the run goes on from it instead of from an
    // empty one.
    EXPECT_EQ(catalogIds(m.catalogs().forBackup(idA)), std::set<std::string>{"asset-0"});
    EXPECT_EQ(m.rules().activity(), BackupModel::Activity::backup);
}

// The drive's catalog being taken back is work the application stays for, so that the next
// instance does not begin the copy again. Back Up Now meanwhile is answered once the run put
// off has started, a second one as already running, and the run put off is the one run
// that starts; the work is told ended once no copy or run goes on.
TEST_F(ModelRunStart, BackUpNowDuringATakeBackIsAnsweredOnceItsRunStartsAndTheWorkLastsUntilItsRunEnds) {
    writeInfo(backup, idA);
    writeDriveCatalog(backup, {"2024/a.jpg"});
    BackupModel& m = model();
    int ends = 0;
    m.setOnRunEnd([&ends] { ++ends; });
    ASSERT_TRUE(m.catalogs().takingBack());
    // The copy of the catalog alone already counts as running.
    EXPECT_TRUE(m.isRunning());
    std::vector<Shortcuts::Answer> answers;
    // The answer is held back, as it is not known yet whether the run will start.
    Shortcuts::backUpNowReply(m, [&](Shortcuts::Answer answer) { answers.push_back(std::move(answer)); });
    EXPECT_TRUE(answers.empty()) << "put off";
    // A second request meanwhile gets its answer at once and starts no run of its own; one driver
    // is all that appears later.
    EXPECT_EQ(replyToBackUpNow(m), (std::vector<Shortcuts::Answer>{{.line = Words::key::shortcutAlready()}}));
    workers->runJobs();
    scheduler->drain();
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_TRUE(answers.empty()) << "the run may still refuse";
    // The first report proves that the run goes on. Only then does the first request get its
    // answer.
    report(*drivers.back(), progress(1, RunProgress::Phase::copying, 0, 10));
    EXPECT_EQ(answers, (std::vector<Shortcuts::Answer>{{.line = Words::key::axStarted()}}));
    EXPECT_TRUE(m.isRunning());
    finish(*drivers.back(), clean());
    EXPECT_FALSE(m.isRunning());
    EXPECT_EQ(ends, 2) << "the copy's end, then the run's";
}

TEST_F(ModelRunStart, TheCatalogsRecordedLayoutWinsOverTheOptions) {
    writeInfo(backup, idA, LayoutKind::yearThenAlbum);
    writeCatalog(stateFolder() / "catalogs" / (std::string(idA) + ".sqlite"), {}, LayoutKind::byDate);
    BackupModel& m = model();
    // The drive's record and the local catalog disagree here. Before the run the model goes by the
    // record; the run itself goes by the catalog, as its recorded paths follow that layout.
    ASSERT_EQ(m.rules().layoutKind(), LayoutKind::yearThenAlbum);
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->settings.layout.kind, LayoutKind::byDate);
    // The record handed to the driver is brought in line with the catalog, so the two agree from
    // this run on.
    EXPECT_EQ(driver->settings.info->layout, LayoutKind::byDate);
    EXPECT_EQ(driver->settings.layout.monthLanguage, m.photos()->monthLanguage());
}

TEST_F(ModelRunStart, ApprovingMissingFilesRunsAgainWithTheHeldBackCount) {
    BackupModel& m = model();
    auto options = m.options();
    options.includeHidden = true;
    options.removedFolder = true;
    m.setOptions(options);
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    RunReport held = copied(1);
    // Four files were held back as missing. The approval passes on exactly this number, so it
    // covers what the user was told and no open amount.
    held.missingHeld = 4;
    finish(*driver, held);
    m.backUpApprovingMissing();
    ASSERT_EQ(drivers.size(), 2u);
    const RunSettings& settings = drivers.back()->settings;
    EXPECT_EQ(settings.missingApproved, 4);
    // The approval does not lift the brake; it stays on beside the approved number. The other
    // options must also be those of an ordinary run.
    EXPECT_TRUE(settings.removalBrake);
    EXPECT_TRUE(settings.network);
    EXPECT_TRUE(settings.includeHidden);
    EXPECT_TRUE(settings.removedFolder);
    // The new run has begun, so the report with the held-back files is gone.
    EXPECT_EQ(m.photos()->report(), std::nullopt);
}

// A catalog under the folder's name whose newest rows are only in its write-ahead log, as
// a process that ended without closing the database leaves it.
class FolderCatalog : public RunFixture {
protected:
    fs::path byFolder;
    fs::path byId;

    void SetUp() override {
        writeInfo(backup, idA);
        byFolder = model().catalogs().forFolder(backup);
        byId = model().catalogs().forBackup(idA);
        TempDir scratch;
        const fs::path live = scratch / "live.sqlite";
        writeCatalog(live, {"2024/a.jpg"});
        // Kept open while the files are copied. Closing the last connection would move the log's
        // rows into the main file, and the case to be tested would not arise.
        CatalogStore open(live, false);
        open.put(CatalogEntry{.asset = AssetRow{.id = "in-log"}});
        fs::create_directories(byFolder.parent_path());
        fs::copy_file(live, byFolder);
        // SQLite finds a log by the database's name with "-wal" added, so the copy has to carry
        // the new name too.
        fs::copy_file(fs::path(live.string() + "-wal"), fs::path(byFolder.string() + "-wal"));
        // The main file alone lacks the row: it is only in the log.
        fs::copy_file(live, scratch / "alone.sqlite");
        ASSERT_FALSE(catalogIds(scratch / "alone.sqlite").contains("in-log"));
    }
};

TEST_F(FolderCatalog, MovesToTheIdentifiersNameWithTheLogsTransactions) {
    ASSERT_NE(backUpNow(), nullptr);
    // "asset-0" comes from the main file and "in-log" from the log. Both arrive only if the log
    // moves along with the database.
    EXPECT_EQ(catalogIds(byId), (std::set<std::string>{"asset-0", "in-log"}));
    // Nothing may stay under the old name, not even a log, which SQLite would take for part of a
    // later database of that name.
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(byFolder.string() + suffix)) << suffix;
}

TEST_F(FolderCatalog, AFailedMoveMovesBackWhatItMovedAndTheRunStartsAnewCatalog) {
    writeFile(byFolder.string() + "-own", "{}");
    // The main file, moved last, cannot reach the identifier's name.
    faulty->setHook([&](Call call, const std::string& path) {
        return call == Call::renameExclusive && path == byId.string() ? EACCES : 0;
    });
    const RecordingLog log;
    ScriptedDriver* driver = backUpNow();
    // Cleared before the expectations, which open the databases themselves.
    faulty->setHook({});
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(loggedError(log), "the catalog " + byFolder.string() + " could not be moved to " + byId.string() + ": " +
                                    std::strerror(EACCES));
    // The companion file is back under the folder's name, so the old catalog is whole again with
    // both rows, while the run begins with an empty one under the identifier.
    EXPECT_TRUE(fs::exists(byFolder.string() + "-own"));
    EXPECT_FALSE(fs::exists(byId.string() + "-own"));
    EXPECT_EQ(catalogIds(byFolder), (std::set<std::string>{"asset-0", "in-log"}));
    EXPECT_TRUE(catalogIds(byId).empty());
}

using ModelRunProgress = RunFixture;

TEST_F(ModelRunProgress, OlderReportsAndThoseOfAnEarlierRunAreDropped) {
    BackupModel& m = model();
    ScriptedDriver* first = backUpNow();
    ASSERT_NE(first, nullptr);
    // Report 2 arrives after report 3 and is dropped, so the bytes stay at 30; report 4 then
    // brings them to 40.
    for (int64_t sequence : {3, 2, 4}) {
        report(*first, progress(sequence, Phase::copying, sequence * 10, 100));
        EXPECT_EQ(m.photos()->progress()->bytesDone, sequence == 2 ? 30 : sequence * 10);
    }
    // A late report of the first run, after the second has started, and one after the end.
    finish(*first, copied(1));
    report(*first, progress(9, Phase::copying, 90, 100));
    EXPECT_EQ(m.photos()->progress(), std::nullopt);
    ScriptedDriver* second = backUpNow();
    ASSERT_NE(second, nullptr);
    // Its number is higher than any of the second run, so the number alone would let it in. It is
    // dropped because it comes from the first run's driver.
    report(*first, progress(10, Phase::copying, 95, 100));
    EXPECT_EQ(m.photos()->progress(), RunProgress{});
    report(*second, progress(1, Phase::looking, 0, 0));
    EXPECT_EQ(m.photos()->progress()->sequence, 1);
}

TEST_F(ModelRunProgress, TheRecentStripChangesAtMostOnceASecond) {
    BackupModel& m = model();
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    int changes = 0;
    QObject::connect(m.photos(), &hub::PhotosRun::runRecentChanged, [&] { ++changes; });
    RunProgress p = progress(0, Phase::copying, 0, 100);
    // The eight reports come at 0, 0.25 and so on up to 1.75 s. The strip changes with the first
    // and with the fifth, at 1 s, and so ends with asset-5 in front; the last three wait for a
    // further second.
    for (int n = 1; n <= 8; ++n) {
        p.sequence = n;
        p.recent.push_back("asset-" + std::to_string(n));
        report(*driver, p);
        now = now.adding(0.25);
    }
    // Two seconds of reports: at 0 s and at 1 s.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(m.photos()->runRecent(), (std::vector<std::string>{"asset-5", "asset-4", "asset-3", "asset-2", "asset-1"}));
}

TEST_F(ModelRunProgress, TheShownPercentReaches100OnlyWhenFinishing) {
    struct Case {
        const char* name;
        RunProgress p;
        int64_t shown;
    };
    // No bytes are planned, so the percentage has to come from the files: 3 of 4 gives 75.
    RunProgress byFiles = progress(1, Phase::copying, 0, 0);
    byFiles.filesDone = 3;
    byFiles.filesTotal = 4;
    const std::vector<Case> cases{
        {"99.6 % copying", progress(1, Phase::copying, 996, 1000), 99},
        {"99.6 % finishing", progress(1, Phase::finishing, 996, 1000), 99},
        {"all bytes copying", progress(1, Phase::copying, 1000, 1000), 99},
        {"all bytes finishing", progress(1, Phase::finishing, 1000, 1000), 100},
        {"3 of 4 files, no bytes", byFiles, 75},
    };
    BackupModel& m = model();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without progress the sequence number 1 is new again, and a shown percentage of 0 lets a
        // case show less than the one before it.
        ModelProbe(m).setProgress(std::nullopt);
        ModelProbe(m).setShownPercent(0);
        m.photos()->arrived(c.p);
        EXPECT_EQ(m.photos()->shownPercent(), c.shown);
    }
    // It never goes back.
    m.photos()->arrived(progress(2, Phase::copying, 10, 1000));
    EXPECT_EQ(m.photos()->shownPercent(), 75);
}

TEST_F(ModelRunProgress, PauseClearsTheEstimateUntil30SecondsOfProgressAfterTheResume) {
    BackupModel& m = model();
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    int64_t sequence = 0;
    // The clock moves first, so each report arrives at the end of its interval.
    const auto tick = [&](double seconds, int64_t bytes) {
        now = now.adding(seconds);
        report(*driver, progress(++sequence, Phase::copying, bytes, 1000));
    };
    tick(0, 0);
    tick(40, 400);
    ASSERT_TRUE(m.photos()->timeLeft());
    m.togglePause();
    EXPECT_TRUE(m.photos()->paused());
    EXPECT_EQ(m.photos()->timeLeft(), std::nullopt);
    // A report during the pause, 40 s later with the same bytes, must not bring the estimate back.
    tick(40, 400);
    EXPECT_EQ(m.photos()->timeLeft(), std::nullopt);
    m.togglePause();
    EXPECT_EQ(driver->calls, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_EQ(announced.back(), Words::key::axResumed());
    // After the resume the reports come at 1, 21 and 36 s. The time before the pause does not
    // count, so only the last of them has the 30 s needed.
    tick(1, 410);
    tick(20, 500);
    EXPECT_EQ(m.photos()->timeLeft(), std::nullopt);
    tick(15, 600);
    EXPECT_TRUE(m.photos()->timeLeft());
}

TEST_F(ModelRunProgress, StopStopsOnlyTheCheckOrTheFilesRunOrElseThePhotosRun) {
    BackupModel& m = model();
    ModelProbe(m).checkStop() = std::make_shared<FilesStop>();
    ModelProbe(m).filesStop() = std::make_shared<FilesStop>();
    // The check comes first. It is stopped although the stop of the files run is there as well,
    // and that one stays untouched.
    ModelProbe(m).setCheck(BackupModel::Check::running(1, 4));
    m.stop();
    EXPECT_TRUE(ModelProbe(m).checkStop()->isStopped());
    EXPECT_FALSE(ModelProbe(m).filesStop()->isStopped());

    ModelProbe(m).setCheck(std::nullopt);
    // A stop stays stopped once asked, so each step gets a fresh one to tell who was meant this
    // time.
    ModelProbe(m).checkStop() = std::make_shared<FilesStop>();
    ModelProbe(m).setFilesRunning(true);
    m.stop();
    EXPECT_TRUE(ModelProbe(m).filesStop()->isStopped());
    EXPECT_FALSE(ModelProbe(m).checkStop()->isStopped());

    ModelProbe(m).setFilesRunning(false);
    ModelProbe(m).filesStop() = std::make_shared<FilesStop>();
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    m.stop();
    EXPECT_EQ(driver->stopped, StopReason::user());
    EXPECT_FALSE(ModelProbe(m).filesStop()->isStopped());
    EXPECT_FALSE(ModelProbe(m).checkStop()->isStopped());
}

using ModelRunEnd = RunFixture;

TEST_F(ModelRunEnd, AnEjectEndsAsEjectedAndAPulledCableAsDriveLeft) {
    struct Case {
        const char* name;
        bool pressed;
        bool released;
        StopReason shown;
    };
    const std::vector<Case> cases{
        {"eject noticed by the model", true, false, StopReason::ejected()},
        {"writer released for the unmount", false, true, StopReason::ejected()},
        {"cable pulled", false, false, StopReason::driveLeft()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BackupModel& m = model();
        ScriptedDriver* driver = backUpNow();
        ASSERT_NE(driver, nullptr);
        // Set in each pass, which also takes back the mark of the first case.
        ModelProbe(m).ejectPressed() = c.pressed;
        if (c.released) writers.back()->letGo();
        // The driver says the same in all three cases, that the drive left. The model turns this
        // into an eject when the eject was noticed or the writer had let go; otherwise the reason
        // stays.
        finish(*driver, copied(0, StopReason::driveLeft()));
        EXPECT_EQ(m.photos()->report()->stop, c.shown);
        EXPECT_EQ(m.history().front().stop, c.shown);
    }
}

TEST_F(ModelRunEnd, AUserStopUpdatesTheLastBackupOnlyAfterACopy) {
    BackupModel& m = model();
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    RunReport stopped = copied(5, StopReason::user());
    // Files of the stopped run that this one carries on count as well: 5 copied and 2 carried make
    // 7.
    stopped.carried.files = 2;
    finish(*driver, stopped);
    EXPECT_EQ(m.drive()->lastBackup(), (BackupModel::LastBackup{now, 7}));

    const larkspur::Date before = now;
    now = now.adding(3600);
    driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    // Stopped before anything was copied, so the earlier date and its 7 files stay.
    finish(*driver, copied(0, StopReason::user()));
    EXPECT_EQ(m.drive()->lastBackup(), (BackupModel::LastBackup{before, 7}));
}

TEST_F(ModelRunEnd, AQueuedCopyAgainThatEndsCleanClearsTheLastCheck) {
    // The same copies, but one file was skipped. It could be one of those that were to be copied
    // again, so the last check has to stay.
    RunReport skipped = copied(2);
    skipped.skipped.push_back(BackupRunTypes::Skip::make("x", BackupRunTypes::Skip::Reason::readBack()));
    for (const auto& [name, result, cleared] :
         std::vector<std::tuple<std::string, RunReport, bool>>{{"clean", copied(2), true}, {"one skipped", skipped, false}}) {
        SCOPED_TRACE(name);
        BackupModel& m = model();
        const LastCheck last{.date = now, .ok = 3, .look = 2, .backupId = idA};
        ModelProbe(m).setLastCheck(last);
        // The last argument marks the findings as queued for copying again, which is what makes a
        // clean end answer the check.
        ModelProbe(m).setCheck(BackupModel::Check::done(BackupCheck::Report{.missing = {"a.jpg", "b.jpg"}}, 2, true));
        ScriptedDriver* driver = backUpNow();
        ASSERT_NE(driver, nullptr);
        finish(*driver, result);
        EXPECT_EQ(m.checking()->lastCheck(), cleared ? std::nullopt : std::optional(last));
        // The stored record has to follow the model, or the next start would bring back a check
        // that was answered.
        EXPECT_EQ(storedRecord::read<LastCheck>(defaults(), "lastCheck"), m.checking()->lastCheck());
    }
}

TEST_F(ModelRunEnd, ARunThatPutsBackEveryMissingFileAnswersTheFinishedCheck) {
    BackupModel& m = model();
    ModelProbe(m).setLastCheck(LastCheck{.date = now, .ok = 3, .look = 2, .backupId = idA});
    // Not queued and with files to copy: the check stays through the start.
    ModelProbe(m).setCheck(BackupModel::Check::done(BackupCheck::Report{.missing = {"a.jpg", "b.jpg"}}, 2, false));
    ASSERT_TRUE(m.rules().runHadProblems());
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(m.checking()->check());
    RunReport result = copied(2);
    // As many files put back as the check found missing, and nothing changed: the whole check is
    // answered, and both the check and its summary go.
    result.putBack = 2;
    finish(*driver, result);
    EXPECT_EQ(m.checking()->check(), std::nullopt);
    EXPECT_EQ(m.checking()->lastCheck(), std::nullopt);
}

TEST_F(ModelRunEnd, ARunThatPutsBackTheMissingFilesLeavesOnlyTheChangedOnesToLookAtAndCopyAgain) {
    BackupModel& m = model();
    ModelProbe(m).setLastCheck(LastCheck{.date = now, .ok = 3, .look = 2, .backupId = idA});
    const BackupCheck::Changed changed{.path = "2023/b.jpg", .sha256 = std::string(64, 'f')};
    // Copy Again would take 3 files out: the missing one, and the changed one with the
    // other file of its asset's folder.
    ModelProbe(m).setCheck(
        BackupModel::Check::done(BackupCheck::Report{.ok = 3, .missing = {"2024/a.jpg"}, .changed = {changed}}, 3, false, 2));
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    RunReport result = copied(1);
    result.putBack = 1;
    finish(*driver, result);

    // Of the 3 files to copy again, the one put back is taken off and 2 remain. The missing list
    // is empty, and the summary below goes from 2 files to look at to 1.
    EXPECT_EQ(m.checking()->check(),
              BackupModel::Check::done(BackupCheck::Report{.ok = 3, .changed = {changed}}, 2, false, 2));
    EXPECT_EQ(m.checking()->lastCheck(), (LastCheck{.date = now, .ok = 3, .look = 1, .backupId = idA}));
    EXPECT_EQ(storedRecord::read<LastCheck>(defaults(), "lastCheck"), m.checking()->lastCheck());
    EXPECT_EQ(m.checking()->checkFindings(), std::set<std::string>{"2023/b.jpg"});
    EXPECT_TRUE(m.rules().runHadProblems()) << "Copy Again is still offered, for the changed file";
    const std::vector<std::string> lines = m.rules().lastBackupLines();
    EXPECT_EQ(std::ranges::count(lines, Words::key::checkMissing(1)), 0);
    EXPECT_EQ(std::ranges::count(lines, Words::key::checkNeedsLook(1)), 1);
    EXPECT_EQ(std::ranges::count(lines, Words::key::checkChanged(1)), 1);

    // Fewer put back than the check found missing: which ones is not known, so all stay.
    ModelProbe(m).setCheck(BackupModel::Check::done(
        BackupCheck::Report{.ok = 3, .missing = {"2024/a.jpg", "2024/c.jpg"}, .changed = {changed}}, 4, false, 2));
    driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    finish(*driver, result);
    EXPECT_EQ(m.checking()->checkFindings().size(), 3u);
}

TEST_F(ModelRunEnd, TheTakenBackMarkGoesAfterACleanRunAndStaysAfterAnEarlyFailure) {
    writeInfo(backup, idA);
    const std::vector<std::pair<RunReport, bool>> cases{{copied(0, StopReason::failed("x")), true}, {copied(0), false}};
    // A run that failed without copying anything keeps the mark for the next one; a clean run uses
    // it up even with nothing copied.
    for (const auto& [result, kept] : cases) {
        defaults().set("takenBack", std::vector<std::string>{idB, idA});
        ScriptedDriver* driver = backUpNow();
        ASSERT_NE(driver, nullptr);
        finish(*driver, result);
        const auto taken = defaults().texts("takenBack").value();
        // Only the identifier of this backup is taken out; the one of another backup stays in
        // either case.
        EXPECT_EQ(taken, kept ? (std::vector<std::string>{idB, idA}) : (std::vector<std::string>{idB}));
    }
}

// The log lines of the category "run".
std::vector<larkspur::Log::Entry> runLines(const RecordingLog& log) {
    // Other parts of the model log as well, so the tests count only these lines.
    std::vector<larkspur::Log::Entry> lines;
    for (const auto& entry : log.entries())
        if (entry.category == "run") lines.push_back(entry);
    return lines;
}

TEST_F(ModelRunEnd, EachRunEndsInOneLogLineOfHowItEndedWhatItAddedSkippedAndLeftAndHowLongItTook) {
    auto clock = std::make_shared<ManualClock>();
    // Given before model() builds the model, so that the run's duration is measured on the test's
    // clock and can be expected to the millisecond.
    steady = clock;
    model();
    const RecordingLog log;

    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    clock->advance(std::chrono::milliseconds(2500));
    RunReport whole = copied(12);
    whole.updated = 2;
    whole.skipped = {BackupRunTypes::Skip::make("A", BackupRunTypes::Skip::Reason::readBack(), "IMG_1.JPG")};
    finish(*driver, whole);
    auto lines = runLines(log);
    ASSERT_EQ(lines.size(), 1u) << "one line at the run's end, none before";
    EXPECT_EQ(lines[0].level, larkspur::Log::Level::notice);
    EXPECT_EQ(lines[0].subsystem, context->bundleId());
    EXPECT_EQ(lines[0].message,
              "The backup run ended, finished: added 12 files (2 of them new edits), skipped 1, left 0, in 2.500 s");
    // Further fields are allowed; these have to be among them.
    EXPECT_THAT(lines[0].fields, testing::IsSupersetOf({std::pair<std::string, std::string>{"ORRERY_RUN_END", "finished"},
                                                        {"ORRERY_ADDED", "12"},
                                                        {"ORRERY_SKIPPED", "1"},
                                                        {"ORRERY_LEFT", "0"},
                                                        {"ORRERY_SECONDS", "2.500"}}));

    // A run that carries on stopped ones counts its own copies and says theirs apart, so that
    // no file is counted on two lines; it counts what it left.
    driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    clock->advance(std::chrono::milliseconds(40));
    RunReport cut = copied(4, StopReason::failed("the catalog could not be read"));
    // Left is planned minus copied: 10 - 4 = 6. The 3 carried files are told apart and change
    // neither figure.
    cut.planned = 10;
    cut.carried.files = 3;
    finish(*driver, cut);
    lines = runLines(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].message, "The backup run ended, stopped (failed: the catalog could not be read): added 4 files "
                                "(0 of them new edits), with 3 of the stopped run before, skipped 0, left 6, in 0.040 s");
    EXPECT_THAT(lines[1].fields, testing::IsSupersetOf({std::pair<std::string, std::string>{"ORRERY_RUN_END", "failed"},
                                                        {"ORRERY_ADDED", "4"},
                                                        {"ORRERY_CARRIED", "3"},
                                                        {"ORRERY_LEFT", "6"}}));
}

TEST_F(ModelRunEnd, TheRunEndLineSaysOneFileAndNamesWhatStoppedTheRunWhenItWasNotTheUser) {
    model();  // the destination, which each case's model finds
    const RecordingLog log;
    struct Case {
        const char* name;
        std::function<void(BackupModel&)> stop;  // asks for the stop; none for a run that finishes
        std::string end;
    };
    const std::vector<Case> cases = {
        {"finished", nullptr, "finished"},
        {"the user", [](BackupModel& m) { m.stop(); }, "user"},
        {"the session's end", [](BackupModel& m) { m.endWork("sessionEnd"); }, "sessionEnd"},
        {"SIGTERM", [](BackupModel& m) { m.endWork("SIGTERM"); }, "SIGTERM"},
        {"the user, then SIGTERM",
         [](BackupModel& m) {
             m.stop();
             m.endWork("SIGTERM");
         },
         "user"},
    };
    for (size_t at = 0; at < cases.size(); ++at) {
        const Case& c = cases[at];
        SCOPED_TRACE(c.name);
        // A model of its own: the application's end lets no run start after it.
        BackupModel m(context, photos, runServices());
        // The list of drivers grows through all the cases, so each one checks that exactly one was
        // added.
        const size_t before = drivers.size();
        m.backUpNow();
        ASSERT_EQ(drivers.size(), before + 1);
        ScriptedDriver& driver = *drivers.back();
        // The driver reports a stop by the user in every stopped case. What the line names instead
        // has to come from the model, which keeps who asked first: after m.stop(), a SIGTERM no
        // longer changes it.
        RunReport one = copied(1, c.stop ? std::optional(StopReason::user()) : std::nullopt);
        // With 1 of 5 files copied, 4 are left; a finished run leaves none.
        one.planned = c.stop ? 5 : 1;
        if (c.stop) c.stop(m);
        finish(driver, one);
        const auto lines = runLines(log);
        ASSERT_EQ(lines.size(), at + 1);
        const std::string how = c.stop ? "stopped (" + c.end + ")" : "finished";
        const std::string& line = lines.back().message;
        // The text is cut at its last ", in ", because the time taken is not fixed in this test.
        EXPECT_EQ(line.substr(0, line.rfind(", in ")), "The backup run ended, " + how +
                                                           ": added 1 file (0 of them new edits), skipped 0, left " +
                                                           (c.stop ? "4" : "0"));
        EXPECT_THAT(lines.back().fields, testing::Contains(std::pair<std::string, std::string>{"ORRERY_RUN_END", c.end}));
    }
}

TEST_F(ModelRunEnd, AnEmptyRunLeavesTheHistoryButSavesItAgain) {
    BackupModel& m = model();
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    finish(*driver, copied(1));
    workers->runJobs();
    const auto history = m.history();
    // The file is deleted, so that its return can only come from a save made by the empty run.
    fs::remove(stateFolder() / "history.json");
    driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    finish(*driver, RunReport{});
    EXPECT_EQ(m.history(), history);
    workers->runJobs();
    EXPECT_EQ(savedHistory(), history);
}

TEST_F(ModelRunEnd, AHistorySaveThatFailsIsLoggedWithTheFileAndTheSystemsTextAndTheListStays) {
    BackupModel& m = model();
    // A folder in the history file's place: the new file cannot be renamed over it.
    const fs::path file = stateFolder() / "history.json";
    fs::create_directories(file);
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    finish(*driver, copied(1));
    // Opened after the run has ended and before the jobs run, so that the one error expected is
    // that of the save.
    const RecordingLog log;
    workers->runJobs();
    const std::string line = loggedError(log);
    EXPECT_TRUE(line.starts_with("the history could not be saved: ")) << line;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    // The system's text for renaming a file over a folder ends the line.
    EXPECT_TRUE(line.ends_with(std::strerror(EISDIR))) << line;
    EXPECT_EQ(m.history().size(), 1u) << "the list stays for the next save";
}

// Workers that run the last job started first: what detached threads may do.
TEST_F(ModelRunEnd, AFreshModelAfterARunCutShortTellsTheStopUntilTheNextRun) {
    BackupModel& m = model();
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    finish(*driver, copied(1, StopReason::driveLeft()));
    // Writes the report to the state folder, where the model built further down finds it.
    workers->runJobs();
    const std::string stopped = Words::stopLine(StopReason::driveLeft(), m.drive()->driveName());
    ASSERT_EQ(m.rules().lastBackupLines().back(), stopped);

    // The instance that made the run has quit; the next one starts with its report, which
    // the state folder keeps.
    auto fresh = std::make_unique<BackupModel>(context, photos, runServices());
    // The new model has made no run itself, so report, lines and stop all come from the file.
    EXPECT_EQ(fresh->photos()->report(), m.photos()->report());
    EXPECT_EQ(fresh->rules().lastBackupLines(), m.rules().lastBackupLines());
    EXPECT_EQ(fresh->rules().latestStop(), StopReason::driveLeft());

    // Another folder has no such run; the next run's own end replaces it.
    fresh->drive()->changeDestination(folder("Elsewhere"));
    EXPECT_EQ(fresh->rules().latestStop(), std::nullopt);
    fresh->drive()->changeDestination(backup);
    ModelProbe(*fresh).setReport(copied(2));
    EXPECT_EQ(std::ranges::count(fresh->rules().lastBackupLines(), stopped), 0);

    // A clean last run leaves nothing to tell.
    driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    finish(*driver, copied(1));
    workers->runJobs();
    // Built after the clean run was saved, so a stop told here could only be left over from the
    // earlier run.
    EXPECT_EQ(BackupModel(context, photos, runServices()).rules().latestStop(), std::nullopt);
}

// Only the folder that ran last is remembered; another folder taken again (as a drop or
// use-folder takes it) is still its own backup's: its history and its last run, lines and
// count included, are that backup's, in this instance and in the next.
TEST_F(ModelRunEnd, AFolderTakenBackAfterAnotherRanShowsItsOwnHistoryAndLastRunAlsoInANewInstance) {
    writeInfo(backup, idA);
    const Path other = folder("Other");
    writeInfo(other, idB);
    BackupModel& m = model();
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    // A run that carried on a stopped one and set older files aside.
    RunReport own = copied(3);
    // The added count shown is 3 copied and 5 carried, 8 in all. A history entry or a last run
    // that lost the carried files would show another number.
    own.carried.files = 5;
    own.setAside = 2;
    own.alreadyThere = 300;
    finish(*driver, own);
    workers->runJobs();
    const std::vector<HistoryEntry> history = m.rules().driveHistory();
    ASSERT_EQ(history.size(), 1u);
    const std::vector<std::string> lines = m.rules().lastBackupLines();
    ASSERT_THAT(lines, testing::Contains(Words::key::countAdded(8)));
    ASSERT_THAT(lines, testing::Contains(Words::key::doneSetAside(2)));
    // Kept as text, so that the answer given after the change of folders can be compared word for
    // word.
    const std::string said = Shortcuts::lastBackup(&m);

    now = now.adding(hour);
    ASSERT_EQ(usedFolder(m, other), std::nullopt);
    driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    finish(*driver, copied(4));
    workers->runJobs();
    // The other folder is now the one remembered, so what is shown for the first folder below
    // cannot come from this record.
    ASSERT_EQ(m.drive()->backupRef(), (BackupModel::BackupRef{other.string(), idB}));

    now = now.adding(hour);
    ASSERT_EQ(usedFolder(m, backup), std::nullopt);
    EXPECT_EQ(m.rules().driveHistory(), history);
    EXPECT_EQ(m.rules().lastBackupLines(), lines);
    EXPECT_EQ(Shortcuts::lastBackup(&m), said);
    // Lets the saves finish before another instance reads the files.
    workers->runJobs();

    BackupModel later(context, photos, runServices());
    EXPECT_EQ(later.rules().driveHistory(), history);
    EXPECT_EQ(later.rules().lastBackupLines(), lines);
    EXPECT_EQ(Shortcuts::lastBackup(&later), said);
    // And the other folder's, taken again in turn.
    ASSERT_EQ(usedFolder(later, other), std::nullopt);
    EXPECT_THAT(later.rules().lastBackupLines(), testing::Contains(Words::key::countAdded(4)));
    EXPECT_EQ(later.rules().driveHistory().size(), 1u);
}

// A file of one record, as instances before kept it, is still read.
TEST(LastRunFile, AFileOfOneRecordIsReadAndEachBackupKeepsItsOwn) {
    TempDir dir;
    RunReport report = copied(2);
    // The older form: one record at the top of the file, without a list around it.
    writeFile(dir.path() / "last-run.json", R"({"backupId":"A","report":)" + larkspur::json::encode(report).dump() + "}");
    const auto store = lastRunStore(dir.path(), "test");
    LastRuns runs = store.load().value_or(LastRuns{});
    ASSERT_EQ(runs.runs.size(), 1u);
    EXPECT_EQ(runs.of("A")->report, report);
    EXPECT_EQ(runs.of("B"), nullptr);

    runs.keep(LastRun{.backupId = "B", .lastBackup = LastBackup{.date = larkspur::Date{10}, .added = 4}});
    // Replaces the record read for "A" instead of adding a third one, and puts it in front of "B".
    runs.keep(LastRun{.backupId = "A", .report = copied(5)});
    store.save(runs);
    const LastRuns read = store.load().value_or(LastRuns{});
    EXPECT_EQ(read, runs);
    ASSERT_EQ(read.runs.size(), 2u);
    EXPECT_EQ(read.runs.front().backupId, "A") << "the newest first, at the top as before";
    EXPECT_EQ(read.of("B")->lastBackup, (LastBackup{.date = larkspur::Date{10}, .added = 4}));
}

class LastFirstWorkers final : public Workers {
public:
    using Workers::Workers;
    // The newest job.
    void runLast() {
        // Taken out before it runs, since a job may add another one and the vector may then move
        // its elements. At least one job has to be waiting.
        auto job = std::move(jobs_.back());
        jobs_.pop_back();
        job();
    }
    void runJobs() {
        while (!jobs_.empty()) runLast();
    }

protected:
    // Stores the job only; the tests decide when it runs and in which order.
    void run(MainScheduler::Task work) override { jobs_.push_back(std::move(work)); }

private:
    std::vector<MainScheduler::Task> jobs_;
};

TEST_F(ModelRunEnd, TwoRunsEndingBackToBackLeaveBothEntriesInTheFile) {
    auto lastFirst = std::make_shared<LastFirstWorkers>(scheduler);
    runWorkers = lastFirst;
    BackupModel& m = model();
    for (int files : {1, 2}) {
        ScriptedDriver* driver = backUpNow();
        ASSERT_NE(driver, nullptr);
        driver->report = copied(files);
        // The run's job, started after the first run's save.
        lastFirst->runLast();
        scheduler->drain();
    }
    // The second run's save now goes first and the first run's save last. The late one must not
    // put the shorter history back in the file.
    lastFirst->runJobs();
    ASSERT_EQ(m.history().size(), 2u);
    EXPECT_EQ(savedHistory(), m.history());
}


// What each derived value of the hub announced, by its change signal.
struct Announcements {
    // Connect only after endTurn() has delivered what the setup caused, or those changes are
    // counted too.
    explicit Announcements(BackupModel& model) {
        QObject::connect(model.status(), &hub::Status::footChanged, [this] { ++foot; });
        QObject::connect(model.status(), &hub::Status::driveHistoryChanged, [this] { ++driveHistory; });
        QObject::connect(model.status(), &hub::Status::screenChanged, [this] { ++screen; });
    }
    int foot = 0;
    int driveHistory = 0;
    int screen = 0;
};

// Runs what this turn of the event loop queued, as the application's loop would.
void endTurn() {
    // The status announces its changes through events queued in Qt, so the tests see no signal
    // until these are processed.
    QCoreApplication::processEvents();
}

TEST_F(ModelRunProgress, ReportsAreAnnouncedOncePerTurnAndOnlyTheValuesThatReadThemAreComputedAgain) {
    BackupModel& m = model();
    ASSERT_TRUE(m.drive()->destination());
    // The entries count as this drive's history only if path and identifier match the destination;
    // otherwise the list would be empty.
    ModelProbe(m).setBackupRef(BackupModel::BackupRef{.path = m.drive()->destination()->string(), .id = "B1"});
    std::vector<HistoryEntry> history(1000, HistoryEntry{.date = now, .backupId = "B1"});
    ModelProbe(m).setHistory(history);
    endTurn();
    ASSERT_EQ(m.status()->driveHistory().size(), 1000);
    // The counters run from the model's start, so the test compares with their values from here.
    const int64_t historyBuilt = m.status()->evaluations("driveHistory");
    const int64_t footComputed = m.status()->evaluations("foot");
    Announcements told(m);

    for (int64_t sequence = 1; sequence <= 1000; ++sequence)
        m.photos()->arrived(progress(sequence, Phase::copying, sequence, 1000));
    EXPECT_EQ(told.foot, 0) << "announced after the turn, not with each report";
    endTurn();
    EXPECT_EQ(told.foot, 1);
    EXPECT_EQ(m.status()->evaluations("foot"), footComputed + 1);
    EXPECT_EQ(m.status()->foot().line.toStdString(), m.rules().foot(true).line);
    EXPECT_EQ(told.driveHistory, 0);
    EXPECT_EQ(m.status()->evaluations("driveHistory"), historyBuilt) << "a progress report rebuilt the history";

    // A value that comes out as it was is computed but not announced.
    ModelProbe(m).setPaused(m.photos()->paused());
    endTurn();
    EXPECT_EQ(told.foot, 1);
    EXPECT_EQ(told.screen, 0);

    // A history that changes is computed again once, and announced.
    history.pop_back();
    ModelProbe(m).setHistory(history);
    // Set twice in one turn, and computed and announced once, with 999 entries.
    ModelProbe(m).setHistory(history);
    endTurn();
    EXPECT_EQ(m.status()->evaluations("driveHistory"), historyBuilt + 1);
    EXPECT_EQ(told.driveHistory, 1);
    EXPECT_EQ(m.status()->driveHistory().size(), 999);
}

// A stopped run's last report and its end may come in the same turn: the surfaces are told
// of the report's counts first, so that what leaves the screen as the end comes in (the
// hero's crossfade) counts what the end counts, and not an older report's figure.
TEST_F(ModelRunProgress, TheLastReportOfARunIsAnnouncedBeforeItsEndThatCameInTheSameTurn) {
    BackupModel& m = model();
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    // An older report that has already been announced. Its figure of 3 files must not be the last
    // one told before the end.
    report(*driver, RunProgress{.sequence = 1, .phase = Phase::copying, .filesDone = 3, .filesTotal = 10});
    endTurn();
    std::vector<QStringList> told;
    QObject::connect(m.status(), &hub::Status::lastBackupLinesChanged,
                     [&] { told.push_back(m.status()->lastBackupLines()); });

    m.stop();
    // Sent directly and not through report(), so that no turn ends between this report and the end
    // of the run.
    driver->onProgress(RunProgress{.sequence = 2, .phase = Phase::copying, .filesDone = 7, .filesTotal = 10});
    finish(*driver, copied(7));
    endTurn();
    // One announcement for the last report, with 7 of 10 files, and one for the end, with 7 added.
    // Joined into one, the count of the last report would never be shown.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[0].contains(QString::fromStdString(Words::key::cardFilesOf(7, 10)))) << told[0].join("|").toStdString();
    EXPECT_TRUE(told[1].contains(QString::fromStdString(Words::key::countAdded(7)))) << told[1].join("|").toStdString();
}

TEST_F(ModelRunProgress, AValueReadBeforeTheTurnEndsIsAlreadyTheNewOne) {
    BackupModel& m = model();
    endTurn();
    Announcements told(m);
    m.photos()->arrived(progress(1, Phase::copying, 500, 1000));
    // A view that reads now (a binding made in this turn) sees the report, and is told once.
    EXPECT_EQ(m.status()->foot().line.toStdString(), m.rules().foot(true).line);
    EXPECT_EQ(m.status()->activity(), "backup");
    endTurn();
    // Reading the value early computes it but does not use up its announcement, and the end of the
    // turn does not add a second one.
    EXPECT_EQ(told.foot, 1);
}

}  // namespace
}  // namespace orrery::test
