#include "Orrery/tests/SetUpModelFixture.h"
#include "testing/model/ModelProbe.h"

#include "OrreryCore/texts/WordsDates.h"
#include "OrreryCore/texts/WordsFooter.h"
#include "OrreryCore/texts/WordsHero.h"
#include "OrreryCore/texts/WordsHistory.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"

#include "LarkspurKit/Formatting.h"

#include <set>
#include <string>
#include <vector>

namespace orrery::test {
namespace {

using Access = LivePhotoSource::Access;
using Check = BackupModel::Check;
using Lines = std::vector<std::string>;
using Phase = RunProgress::Phase;
namespace key = Words::key;

const Calendar utc{.timeZone = "UTC"};
const BackupCheck::Changed changedFile{.path = "2021/x.jpg", .sha256 = std::string(64, 'a')};
// Sunday 2025-12-14 09:30 UTC, the day before the fixture's clock.
const larkspur::Date yesterday = larkspur::Date::fromUnix(1'765'704'600);

// The set-up model with the fields of the cards put back as well, dates written in US
// English.
class ModelCardTest : public SetUpModelFixture {
protected:
    ModelCardTest() { home.set("LC_ALL", "en_US.UTF-8"); }

    BackupModel& cards(const Arrange& arrange = {}) {
        return ready([&](BackupModel& m) {
            ModelProbe(m).setDriveFree(std::nullopt);
            ModelProbe(m).setDriveUnit(1);
            ModelProbe(m).setFolderLine(std::nullopt);
            m.photos()->showPlan(std::nullopt);
            ModelProbe(m).setLastCheck(std::nullopt);
            m.drive()->setLastBackup(std::nullopt);
            m.drive()->showBackupBytes(std::nullopt);
            ModelProbe(m).setSameDisk(false);
            m.scheduling()->change(Schedule{});
            m.scheduling()->release();
            m.drive()->setOtherDrive(std::nullopt);
            ModelProbe(m).setFileSources({});
            ModelProbe(m).setFilesReport(std::nullopt);
            ModelProbe(m).setFilesRefused({});
            if (arrange) arrange(m);
        });
    }
};

Check doneCheck(std::vector<std::string> missing, std::vector<BackupCheck::Changed> changed, int64_t copyable,
                bool queued, bool stopped = false) {
    return Check::done(BackupCheck::Report{.ok = 9,
                                           .missing = std::move(missing),
                                           .changed = std::move(changed),
                                           .unknown = {"stray.txt"},
                                           .stopped = stopped},
                       copyable, queued);
}

std::string refusedLine(const char* source) { return key::filesRefused(Words::fileSourceName(source)); }

BackupInfo backupInfo(std::string id) { return BackupInfo::make(std::move(id), LayoutKind::yearThenAlbum); }

template <class Result>
struct Case {
    const char* name;
    SetUpModelFixture::Arrange setup;
    Result expected;
};

TEST_F(ModelCardTest, PhotosCardByAccessCountsAndTheRunningBackup) {
    const RunProgress downloading{.downloading = 2, .downloaded = 4, .startupDiskLow = true};
    const LibraryCounts counts{.photos = 3, .videos = 2, .albums = 1};
    const std::vector<Case<Lines>> cases = {
        {"counts unknown: nothing, even while a run downloads",
         [&](BackupModel& m) { ModelProbe(m).setProgress(downloading); }, {}},
        {"allowed", [&](BackupModel& m) { ModelProbe(m).setCounts(counts); },
         {key::countPhotos(3), key::countVideos(2), key::countAlbums(1)}},
        {"limited, during a run that downloads on a full startup disk",
         [&](BackupModel& m) {
             ModelProbe(m).setAccess(Access::limited);
             ModelProbe(m).setCounts(counts);
             ModelProbe(m).setProgress(downloading);
         },
         {key::countPhotos(3), key::accessLimited(5), key::cardGettingICloud(), key::cardDownloaded(4),
          key::progressStartupLow()}},
        {"denied", [](BackupModel& m) { ModelProbe(m).setAccess(Access::denied); }, {key::accessOff(), key::accessDeniedLine()}},
        {"restricted", [](BackupModel& m) { ModelProbe(m).setAccess(Access::restricted); },
         {key::accessOff(), key::accessRestrictedLine()}},
        {"not asked", [](BackupModel& m) { ModelProbe(m).setAccess(Access::notAsked); },
         {key::accessNoneYet(), key::accessPromiseRead(), key::accessPromiseChecked(), key::accessPromiseFiles()}},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).rules().photosCardLines(), c.expected) << c.name;
}

TEST_F(ModelCardTest, DriveCardByDestinationAndUse) {
    const auto readOnly = DriveUse::Reason::readOnly();
    const auto known = [](BackupModel& m) {
        ModelProbe(m).setDriveFree(2'000'000'000);
        m.drive()->showBackupBytes(300'000'000);
        m.photos()->showPlan(RunPreview{});
        ModelProbe(m).setFolderLine("Photos Backup");
    };
    const std::vector<Case<Lines>> cases = {
        {"no destination", [](BackupModel& m) { ModelProbe(m).setDestination(std::nullopt); },
         {key::driveNoneYet(), key::driveHint()}},
        {"refused", [&](BackupModel& m) { ModelProbe(m).setDriveUse(DriveUse::unusable(readOnly)); },
         {"Drive", Words::driveRefusal(readOnly)}},
        {"not mounted: no free bytes and no room, whatever is remembered",
         [&](BackupModel& m) {
             known(m);
             ModelProbe(m).setDriveUse(std::nullopt);
         },
         {"Drive", key::cardNotConnected()}},
        {"mounted, with every fact known",
         [&](BackupModel& m) {
             known(m);
             ModelProbe(m).setSameDisk(true);
         },
         {"Drive", "Photos Backup", key::cardFree("2 GB"), key::driveRoomTimes(6), key::driveSameDisk()}},
        {"mounted, nothing known yet", [](BackupModel&) {}, {"Drive"}},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).rules().driveCardLines(), c.expected) << c.name;
}

TEST_F(ModelCardTest, RoomComesFromTheLastPlanAndWarnsOnlyWhenShort) {
    struct RoomCase {
        const char* name;
        SetUpModelFixture::Arrange setup;
        std::optional<RoomLine> room;
    };
    const auto drive = [](BackupModel& m) {
        ModelProbe(m).setDriveFree(2'000'000'000);
        m.drive()->showBackupBytes(300'000'000);
        m.photos()->showPlan(RunPreview{});
    };
    const std::vector<RoomCase> cases = {
        {"no plan computed yet", [](BackupModel& m) { ModelProbe(m).setDriveFree(2'000'000'000); }, std::nullopt},
        {"room for six more copies, whatever the live preview says",
         [&](BackupModel& m) {
             drive(m);
             m.photos()->showPreview(RunPreview{.items = 1, .bytes = 50'000'000'000, .files = 1});
         },
         RoomLine::times(6)},
        {"the pending work does not fit",
         [&](BackupModel& m) {
             drive(m);
             m.photos()->showPlan(RunPreview{.items = 1, .bytes = 3'000'000'000, .files = 1});
         },
         RoomLine::restNeeds(3'000'000'000 + 150'000'000 + 1'073'741'824 - 2'000'000'000)},
        {"the work fits the free bytes but not with the runs' reserve",
         [&](BackupModel& m) {
             drive(m);
             m.photos()->showPlan(RunPreview{.items = 1, .bytes = 1'500'000'000, .files = 1});
         },
         RoomLine::restNeeds(int64_t{1'500'000'000} + 75'000'000 + 1'073'741'824 - 2'000'000'000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackupModel& model = cards(c.setup);
        EXPECT_EQ(model.rules().room(), c.room);
        Lines line = c.room ? Lines{Words::driveRoom(*c.room, "Drive")} : Lines{};
        // A need that counts the runs' reserve says so below it, once, on the drive card.
        const bool needs = c.room && std::holds_alternative<RoomLine::RestNeeds>(c.room->value);
        if (needs) line.push_back(key::driveRoomReserve("1.07 GB"));
        EXPECT_EQ(model.rules().roomLine(), line);
        const Lines card = model.rules().driveCardLines();
        EXPECT_EQ(std::ranges::count(card, key::driveRoomReserve("1.07 GB")), needs ? 1 : 0);
        const bool warned = c.room && model.rules().cardWarnings().contains(line.front());
        EXPECT_EQ(warned, c.room && c.room->isShort());
    }
}

TEST_F(ModelCardTest, WarningsGatherEveryProblemOnce) {
    const auto readOnly = DriveUse::Reason::readOnly();
    const BackupModel& all = cards([&](BackupModel& m) {
        ModelProbe(m).setAccess(Access::denied);
        ModelProbe(m).setDriveUse(DriveUse::unusable(readOnly));
        ModelProbe(m).setSameDisk(true);
        ModelProbe(m).setDriveFree(1'000);
        m.photos()->showPlan(RunPreview{.items = 1, .bytes = 1'000, .files = 1});
        ModelProbe(m).setCheck(doneCheck({"a.jpg"}, {changedFile}, 2, false));
        ModelProbe(m).setFacts({.info = backupInfo("B1")});
        ModelProbe(m).setLastCheck(LastCheck{.date = yesterday, .ok = 4, .look = 2, .backupId = "B1"});
        ModelProbe(m).setReport(RunReport{.heldBack = 3, .missingHeld = 5});
    });
    const std::set<std::string> expected = {
        key::accessOff(),
        Words::driveRefusal(readOnly),
        key::driveSameDisk(),
        Words::driveRoom(RoomLine::restNeeds(1'000 + 50 + 1'073'741'824 - 1'000), "Drive"),
        key::checkNeedsLook(2),
        key::lastCheckedLook(Words::shortDate(yesterday, now, utc, "en_US"), 2),
        key::doneHeldBack(3),
        key::doneMissingHeld(5, "Drive"),
    };
    EXPECT_EQ(all.rules().cardWarnings(), expected);

    const std::vector<Case<std::set<std::string>>> quiet = {
        {"a stopped check raises no look warning",
         [](BackupModel& m) { ModelProbe(m).setCheck(doneCheck({"a.jpg"}, {}, 1, false, true)); }, {}},
        {"a sound last check is no warning",
         [](BackupModel& m) {
             ModelProbe(m).setFacts({.info = backupInfo("B1")});
             ModelProbe(m).setLastCheck(LastCheck{.date = yesterday, .ok = 4, .look = 0, .backupId = "B1"});
         },
         {}},
        {"a run's held removals wait until it has ended",
         [](BackupModel& m) {
             ModelProbe(m).setReport(RunReport{.heldBack = 3, .missingHeld = 5});
             ModelProbe(m).setProgress(RunProgress{.startupDiskLow = true});
         },
         {key::progressStartupLow()}},
    };
    for (const auto& c : quiet) EXPECT_EQ(cards(c.setup).rules().cardWarnings(), c.expected) << c.name;
}

TEST_F(ModelCardTest, LastCheckLineSpeaksOnlyOfTheCurrentBackup) {
    const std::string day = Words::shortDate(yesterday, now, utc, "en_US");
    const auto checked = [](int64_t ok, int64_t look, std::string id) {
        return [=](BackupModel& m) {
            ModelProbe(m).setFacts({.info = backupInfo("B1")});
            ModelProbe(m).setLastCheck(LastCheck{.date = yesterday, .ok = ok, .look = look, .backupId = id});
        };
    };
    const std::vector<Case<std::optional<std::string>>> cases = {
        {"never checked", [](BackupModel& m) { ModelProbe(m).setFacts({.info = backupInfo("B1")}); }, std::nullopt},
        {"no backup record known",
         [](BackupModel& m) { ModelProbe(m).setLastCheck(LastCheck{.date = yesterday, .ok = 4, .backupId = "B1"}); },
         std::nullopt},
        {"a check of another backup", checked(4, 0, "B2"), std::nullopt},
        {"a check that read nothing", checked(0, 0, "B1"), std::nullopt},
        {"files to look at", checked(4, 2, "B1"), key::lastCheckedLook(day, 2)},
        {"all sound", checked(4, 0, "B1"), key::lastCheckedOK(day, 4)},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).rules().lastCheckLine(), c.expected) << c.name;
    EXPECT_EQ(day, "Dec 14");
}

TEST_F(ModelCardTest, BackupCardWhileARunOrACheckGoesOn) {
    const std::vector<Case<Lines>> cases = {
        {"paused",
         [](BackupModel& m) {
             ModelProbe(m).setProgress(RunProgress{.phase = Phase::looking, .carried = 4});
             ModelProbe(m).setPaused(true);
         },
         {key::cardPaused()}},
        {"looking", [](BackupModel& m) { ModelProbe(m).setProgress(RunProgress{.phase = Phase::looking}); },
         {key::cardBackingUp()}},
        {"carrying on, copying",
         [](BackupModel& m) {
             ModelProbe(m).setProgress(RunProgress{.phase = Phase::copying,
                                       .filesDone = 5,
                                       .filesTotal = 9,
                                       .bytesDone = 1'000'000,
                                       .bytesTotal = 3'000'000,
                                       .sizesKnown = false,
                                       .carried = 4});
         },
         {key::cardContinuing(), key::cardPickingUp(4), key::cardFilesOf(5, 9),
          Words::progressSize(1'000'000, 3'000'000, false)}},
        {"a running check", [](BackupModel& m) { ModelProbe(m).setCheck(Check::running(3, 7)); }, {key::cardChecking(3, 7)}},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).rules().lastBackupLines(), c.expected) << c.name;
    EXPECT_EQ(cards([](BackupModel& m) { ModelProbe(m).setProgress(RunProgress{}); }).rules().nextCardTitle(), key::cardThisBackup());
    EXPECT_EQ(cards().rules().nextCardTitle(), key::cardLast());
}

TEST_F(ModelCardTest, BackupCardAfterARunAndACheck) {
    const std::string date = Words::dateTimeLabel(yesterday, utc, "en_US");
    const BackupModel::LastBackup last{.date = yesterday, .added = 12};
    const RunReport done{.planned = 2, .copied = 2};
    const std::vector<Case<Lines>> cases = {
        {"a stopped check stands alone without a run report",
         [](BackupModel& m) { ModelProbe(m).setCheck(doneCheck({}, {}, 0, false, true)); },
         {key::checkStopped(), key::checkUnknown(1)}},
        {"a check with files to look at and files to copy again",
         [](BackupModel& m) { ModelProbe(m).setCheck(doneCheck({"a.jpg"}, {changedFile}, 3, false)); },
         {key::checkNeedsLook(2), key::checkMissing(1), key::checkChanged(1), key::checkUnknown(1),
          key::checkBeside()}},
        {"a clean check whose copies are queued",
         [](BackupModel& m) { ModelProbe(m).setCheck(doneCheck({}, {}, 3, true)); },
         {key::checkAllOK(9), key::checkUnknown(1), key::checkQueued(3)}},
        {"with a run report the check follows the backup lines",
         [&](BackupModel& m) {
             m.drive()->setLastBackup(last);
             ModelProbe(m).setReport(done);
             ModelProbe(m).setCheck(doneCheck({}, {}, 0, false));
         },
         [&] {
             Lines lines{date, key::countAdded(12)};
             for (auto& line : Words::doneLines(done, "Drive")) lines.push_back(line);
             lines.insert(lines.end(), {key::checkAllOK(9), key::checkUnknown(1)});
             return lines;
         }()},
        {"a stopped run that never finished, with a second drive remembered",
         [](BackupModel& m) {
             m.drive()->setOtherDrive(DriveSlot{.path = "/media/me/Other"});
             ModelProbe(m).setReport(RunReport{.stop = StopReason::driveFull()});
         },
         {key::cardNeverTo("Drive"), Words::stopLine(StopReason::driveFull(), "Drive")}},
        {"no backup and no second drive", [](BackupModel&) {}, {key::cardNever()}},
        {"a second drive, but no name for this one",
         [](BackupModel& m) {
             m.drive()->setOtherDrive(DriveSlot{.path = "/media/me/Other"});
             ModelProbe(m).setDriveName("");
         },
         {key::cardNever()}},
        {"without a check, the last check's line ends the card",
         [&](BackupModel& m) {
             m.drive()->setLastBackup(last);
             ModelProbe(m).setFacts({.info = backupInfo("B1")});
             ModelProbe(m).setLastCheck(LastCheck{.date = yesterday, .ok = 4, .backupId = "B1"});
         },
         {date, key::countAdded(12), key::lastCheckedOK("Dec 14", 4)}},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).rules().lastBackupLines(), c.expected) << c.name;
}

TEST_F(ModelCardTest, TheLastBackupsDateHasAnAbbreviatedDateAndAShortTime) {
    const std::string line =
        cards([](BackupModel& m) { m.drive()->setLastBackup(BackupModel::LastBackup{.date = yesterday, .added = 1}); })
            .rules().lastBackupLines()
            .front();
    EXPECT_NE(line.find("Dec 14, 2025"), std::string::npos) << line;
    EXPECT_NE(line.find("9:30"), std::string::npos) << line;
    EXPECT_NE(line.find("AM"), std::string::npos) << line;
    // Another locale writes the same moment in its own order and clock.
    EXPECT_NE(Words::dateTimeLabel(yesterday, utc, "de_DE").find("09:30"), std::string::npos);
}

TEST_F(ModelCardTest, NextBackupListsThePendingWorkThenTheSchedule) {
    const auto both = [](BackupModel& m) {
        m.scheduling()->change(Schedule{.onConnect = true, .nightly = true, .hour = 2, .repeats = Schedule::Repeat::daily});
    };
    const std::string timed = Words::nextNightly(2, utc, "en_US");
    struct NextCase {
        const char* name;
        SetUpModelFixture::Arrange setup;
        Lines line;
        Lines shortLine;
    };
    const std::vector<NextCase> cases = {
        {"no schedule", [](BackupModel&) {}, {key::nextManual()}, {key::nextManual()}},
        {"no schedule, during a run", [](BackupModel& m) { ModelProbe(m).setProgress(RunProgress{}); }, {key::nextAfterThis()},
         {key::nextAfterThis()}},
        {"on connect to a refused drive names no drive",
         [](BackupModel& m) {
             m.scheduling()->change(Schedule{.onConnect = true});
             ModelProbe(m).setDriveUse(DriveUse::unusable(DriveUse::Reason::network()));
         },
         {key::nextConnectAny()}, {key::nextConnectAny()}},
        {"both schedules", both, {key::nextConnect("Drive"), timed}, {timed}},
        {"a waiting run ends both lists with its reason, after the pending work",
         [&](BackupModel& m) {
             both(m);
             m.scheduling()->hold(RunPolicy::Trigger::nightly, RunPolicy::Wait::lowPower);
             ModelProbe(m).setCheck(doneCheck({"a.jpg"}, {}, 3, true));
             ModelProbe(m).setFacts({.carry = JobCarry{.files = 2, .total = 5}});
         },
         {key::nextCopiesAgain(3), key::nextCarriesOn(2, 5), key::nextWaitsLowPower()},
         {key::nextCopiesAgain(3), key::nextCarriesOn(2, 5), key::nextWaitsLowPower()}},
        {"a run going on does not promise to carry on",
         [](BackupModel& m) {
             ModelProbe(m).setFacts({.carry = JobCarry{.files = 2, .total = 5}});
             ModelProbe(m).setProgress(RunProgress{});
         },
         {key::nextAfterThis()}, {key::nextAfterThis()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BackupModel& model = cards(c.setup);
        EXPECT_EQ(model.rules().nextBackupLine(), c.line);
        EXPECT_EQ(model.rules().nextBackupShort(), c.shortLine);
    }
}

TEST_F(ModelCardTest, AWeeklyScheduleNamesTheDayAndHourOfItsNextRun) {
    // The clock stands on Monday 2025-12-15 00:00 UTC; the last backup ran on Sunday.
    const BackupModel& model = cards([](BackupModel& m) {
        m.scheduling()->change(Schedule{.nightly = true, .hour = 2, .repeats = Schedule::Repeat::weekly, .weekday = 6});
        m.drive()->setLastBackup(BackupModel::LastBackup{.date = yesterday, .added = 1});
    });
    const larkspur::Date friday = larkspur::Date::fromUnix(1'766'109'600);  // 2025-12-19 02:00 UTC
    EXPECT_EQ(Words::dayLabel(friday, utc, "en_US"), "Friday, Dec 19");
    EXPECT_EQ(model.rules().nextBackupLine(),
              Lines{key::nextDated(Words::dayLabel(friday, utc, "en_US"), Words::hourLabel(2, utc, "en_US"))});
}

TEST_F(ModelCardTest, FilesCardFromTheLastFilesRun) {
    const std::set<std::string> ticked = {"Desktop", "Documents"};
    const auto ran = [&](FilesReport report, std::set<std::string> refused = {}) {
        return [=](BackupModel& m) {
            ModelProbe(m).setFileSources(ticked);
            ModelProbe(m).setFilesReport(report);
            ModelProbe(m).setFilesRefused(refused);
        };
    };
    const std::vector<Case<Lines>> cases = {
        {"no source ticked", [](BackupModel& m) { ModelProbe(m).setFilesReport(FilesReport{.copied = 3}); },
         {key::filesIntro()}},
        {"running",
         [&](BackupModel& m) {
             ran(FilesReport{.copied = 3})(m);
             ModelProbe(m).setFilesRunning(true);
         },
         {key::filesCopying()}},
        {"never ran", [&](BackupModel& m) { ModelProbe(m).setFileSources(ticked); }, {key::filesNotYet()}},
        {"copied, with files waiting and gone", ran(FilesReport{.copied = 3, .gone = 1, .waiting = 2}),
         {key::countAdded(3), key::filesWaiting(2), key::filesGone(1)}},
        {"up to date", ran(FilesReport{.alreadyThere = 8}), {key::filesUpToDate()}},
        {"stopped on a full drive with nothing copied", ran(FilesReport{.stop = StopReason::driveFull()}),
         {key::filesNotYet()}},
        {"nothing copied, two skipped", ran(FilesReport{.skipped = {"a", "b"}}), {key::footSkipped(2)}},
        {"one source refused, the other read",
         ran(FilesReport{.alreadyThere = 8}, {"Documents"}),
         {key::filesUpToDate(), refusedLine("Documents")}},
        {"every ticked source refused is no success", ran(FilesReport{}, ticked),
         {key::filesNotYet(), refusedLine("Desktop"), refusedLine("Documents")}},
        {"refusals in the files run's order",
         [&](BackupModel& m) {
             ran(FilesReport{}, {"Documents", "iCloud Drive", "Desktop"})(m);
             ModelProbe(m).setFileSources({"Documents", "iCloud Drive", "Desktop"});
         },
         {key::filesNotYet(), refusedLine("iCloud Drive"), refusedLine("Desktop"),
          refusedLine("Documents")}},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).rules().filesCardLines(), c.expected) << c.name;

    // A source refused while not ticked is one whose tick was refused for holding the backup.
    const BackupModel& refused = cards(ran(FilesReport{}, {"Documents", "iCloud Drive"}));
    EXPECT_EQ(refused.rules().refusedFilesLine(), (std::set<std::string>{refusedLine("Documents"),
                                                                  key::filesHoldsBackup("iCloud Drive")}));
    EXPECT_TRUE(cards().rules().refusedFilesLine().empty());
}

}  // namespace
}  // namespace orrery::test
