/*
 * Checks which lines and warnings the cards show for a given state. A case arranges a fresh
 * RulesState, cards() turns it into a hub::ModelRules, and the test compares one of its results
 * with the expected words, as an ordered list or, for warnings and refused sources, as a set. The
 * expected words mostly come from the shared word functions, so the cases fix which lines appear
 * and with which numbers; a few separate checks spell out dates by hand.
 */
#include "testing/TempHome.h"
#include "testing/model/RulesState.h"

#include "OrreryCore/texts/WordsDates.h"
#include "OrreryCore/texts/WordsFooter.h"
#include "OrreryCore/texts/WordsHero.h"
#include "OrreryCore/texts/WordsHistory.h"
#include "OrreryCore/texts/WordsKey.h"
#include "OrreryCore/texts/WordsProgress.h"

#include "LarkspurKit/Formatting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orrery::test {
namespace {

using Access = LivePhotoSource::Access;
using Check = orrery::Check;
using Lines = std::vector<std::string>;
using Phase = RunProgress::Phase;
namespace key = Words::key;

// A fixed zone, so that the expected days and hours do not depend on the machine's own.
const Calendar utc{.timeZone = "UTC"};
// The digest has 64 characters, the length of a SHA-256 in hex; the tests only need the entry to
// count as one changed file.
const BackupCheck::Changed changedFile{.path = "2021/x.jpg", .sha256 = std::string(64, 'a')};
// Sunday 2025-12-14 09:30 UTC, the day before the fixture's clock.
const larkspur::Date yesterday = larkspur::Date::fromUnix(1'765'704'600);

// Sets the values a case needs over a state that could back up now.
using Arrange = std::function<void(RulesState&)>;

// The cards' rules over a set-up state, dates written in US English.
class ModelCardTest : public testing::Test {
protected:
    // The expected dates are written with "en_US", so the locale is fixed whatever the machine
    // running the tests uses.
    ModelCardTest() { home.set("LC_ALL", "en_US.UTF-8"); }

    // A fresh state, `arrange`d; its rules read it as long as the test runs.
    hub::ModelRules cards(const Arrange& arrange = {}) {
        // Held by pointer, so that a state keeps its address while the vector grows: a loop over
        // cases adds one after another, and rules made earlier go on reading their own.
        states_.push_back(std::make_unique<RulesState>());
        if (arrange) arrange(*states_.back());
        return states_.back()->rules();
    }

    TempHome home;
    // Taken from a default state, so the expected dates are reckoned from the same clock the rules
    // start with.
    const larkspur::Date now = RulesState().now;

private:
    std::vector<std::unique_ptr<RulesState>> states_;
};

// A finished check with fixed parts: 9 sound files and one unknown, so its lines on the backup
// card include checkUnknown(1), and checkAllOK(9) when it ran to its end with nothing missing or
// changed. `copyable` and `queued` go beside the report, `stopped` inside it.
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

// One row of a table test. `Result` is what the tested rule gives: a list of lines, a set of
// warnings or an optional line. The name is printed when the row fails.
template <class Result>
struct Case {
    const char* name;
    Arrange setup;
    Result expected;
};

TEST_F(ModelCardTest, PhotosCardByAccessCountsAndTheRunningBackup) {
    // Two cases share this progress: with the counts unknown it must add no line, and with limited
    // access it must add all of its lines.
    const RunProgress downloading{.downloading = 2, .downloaded = 4, .startupDiskLow = true};
    const LibraryCounts counts{.photos = 3, .videos = 2, .albums = 1};
    const std::vector<Case<Lines>> cases = {
        {"counts unknown: nothing, even while a run downloads",
         [&](RulesState& s) { s.progress = downloading; }, {}},
        {"allowed", [&](RulesState& s) { s.counts = counts; },
         {key::countPhotos(3), key::countVideos(2), key::countAlbums(1)}},
        {"limited, during a run that downloads on a full startup disk",
         [&](RulesState& s) {
             // The 5 in the expected access line is 3 photos + 2 videos; the album is not counted
             // and gets no line. Of the download numbers only the 4 finished ones are shown; the 2
             // under way bring up a line without a number.
             s.access = Access::limited;
             s.counts = counts;
             s.progress = downloading;
         },
         {key::countPhotos(3), key::accessLimited(5), key::cardGettingICloud(), key::cardDownloaded(4),
          key::progressStartupLow()}},
        {"denied", [](RulesState& s) { s.access = Access::denied; }, {key::accessOff(), key::accessDeniedLine()}},
        {"restricted", [](RulesState& s) { s.access = Access::restricted; },
         {key::accessOff(), key::accessRestrictedLine()}},
        {"not asked", [](RulesState& s) { s.access = Access::notAsked; },
         {key::accessNoneYet(), key::accessPromiseRead(), key::accessPromiseChecked(), key::accessPromiseFiles()}},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).photosCardLines(), c.expected) << c.name;
}

TEST_F(ModelCardTest, DriveCardByDestinationAndUse) {
    const auto readOnly = DriveUse::Reason::readOnly();
    // Sets what the card needs for its free bytes, room and folder lines. RunPreview{} is a plan
    // with nothing left to copy, which is not the same as having no plan.
    const auto known = [](RulesState& s) {
        s.driveFree = 2'000'000'000;
        s.backupBytes = 300'000'000;
        s.lastPlan = RunPreview{};
        s.folderLine = "Photos Backup";
    };
    const std::vector<Case<Lines>> cases = {
        {"no destination", [](RulesState& s) { s.destination = std::nullopt; },
         {key::driveNoneYet(), key::driveHint()}},
        {"refused", [&](RulesState& s) { s.driveUse = DriveUse::unusable(readOnly); },
         {"Drive", Words::driveRefusal(readOnly)}},
        {"not mounted: no free bytes and no room, whatever is remembered",
         [&](RulesState& s) {
             // Everything is made known first and the drive then taken away, so the short result
             // proves that remembered facts are held back.
             known(s);
             s.driveUse = std::nullopt;
         },
         {"Drive", key::cardNotConnected()}},
        {"mounted, with every fact known",
         [&](RulesState& s) {
             // 2,000,000,000 bytes read as "2 GB", in decimal units. The 3 in the room line is
             // worked out in the next test.
             known(s);
             s.sameDisk = true;
         },
         {"Drive", "Photos Backup", key::cardFree("2 GB"), key::driveRoomTimes(3), key::driveSameDisk()}},
        {"mounted, nothing known yet", [](RulesState&) {}, {"Drive"}},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).driveCardLines(), c.expected) << c.name;
}

TEST_F(ModelCardTest, RoomComesFromTheLastPlanAndWarnsOnlyWhenShort) {
    struct RoomCase {
        const char* name;
        Arrange setup;
        std::optional<RoomLine> room;
    };
    // The base of the later cases: 2,000,000,000 bytes free, a backup of 300,000,000 and nothing
    // left to copy.
    const auto drive = [](RulesState& s) {
        s.driveFree = 2'000'000'000;
        s.backupBytes = 300'000'000;
        s.lastPlan = RunPreview{};
    };
    const std::vector<RoomCase> cases = {
        {"no plan computed yet", [](RulesState& s) { s.driveFree = 2'000'000'000; }, std::nullopt},
        {"room for three more copies above the runs' reserve, whatever the live preview says",
         [&](RulesState& s) {
             // 2,000,000,000 free less the reserve of 1,073,741,824 leaves 926,258,176, which
             // holds 300,000,000 three times; without the reserve it would be six. The live
             // preview's 50,000,000,000 bytes would not fit at all, so the answer also proves that
             // `lastPlan` is the one used.
             drive(s);
             s.preview = RunPreview{.items = 1, .bytes = 50'000'000'000, .files = 1};
         },
         RoomLine::times(3)},
        {"the pending work does not fit",
         [&](RulesState& s) {
             // The need is the 3,000,000,000 to copy, a twentieth more (150,000,000) and the
             // reserve, less the free bytes: 2,223,741,824.
             drive(s);
             s.lastPlan = RunPreview{.items = 1, .bytes = 3'000'000'000, .files = 1};
         },
         RoomLine::restNeeds(3'000'000'000 + 150'000'000 + 1'073'741'824 - 2'000'000'000)},
        {"the work fits the free bytes but not with the runs' reserve",
         [&](RulesState& s) {
             // 1,500,000,000 would fit into the free bytes alone, but with 75,000,000 on top and
             // the reserve it comes to 2,648,741,824, which is 648,741,824 too much. That sum is
             // past the range of a 32-bit int, so the expected value starts out as int64_t.
             drive(s);
             s.lastPlan = RunPreview{.items = 1, .bytes = 1'500'000'000, .files = 1};
         },
         RoomLine::restNeeds(int64_t{1'500'000'000} + 75'000'000 + 1'073'741'824 - 2'000'000'000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const hub::ModelRules model = cards(c.setup);
        EXPECT_EQ(model.room(), c.room);
        // With no room known the list must be empty, not hold an empty line.
        Lines line = c.room ? Lines{Words::driveRoom(*c.room, "Drive")} : Lines{};
        // A need that counts the runs' reserve says so below it, once, on the drive card.
        const bool needs = c.room && std::holds_alternative<RoomLine::RestNeeds>(c.room->value);
        // The reserve of 1,073,741,824 bytes reads as 1.07 GB in decimal units.
        if (needs) line.push_back(key::driveRoomReserve("1.07 GB"));
        EXPECT_EQ(model.roomLine(), line);
        const Lines card = model.driveCardLines();
        // Counted over the whole card and not just in roomLine(), so that a second copy added
        // elsewhere on the card fails the test.
        EXPECT_EQ(std::ranges::count(card, key::driveRoomReserve("1.07 GB")), needs ? 1 : 0);
        // line.front() is reached only when a room is expected; otherwise `line` is empty and has
        // no front. The warning must go with a short room alone, so "three more copies" stays a
        // plain line.
        const bool warned = c.room && model.cardWarnings().contains(line.front());
        EXPECT_EQ(warned, c.room && c.room->isShort());
    }
}

TEST_F(ModelCardTest, WarningsGatherEveryProblemOnce) {
    const auto readOnly = DriveUse::Reason::readOnly();
    // Eight problems at once, each giving one entry of the expected set. The drive is refused
    // here, and its same-disk and room warnings are still expected beside the refusal.
    const hub::ModelRules all = cards([&](RulesState& s) {
        s.access = Access::denied;
        s.driveUse = DriveUse::unusable(readOnly);
        s.sameDisk = true;
        // With 1,000 bytes free and 1,000 to copy, the need is 1,000 + 50 + 1,073,741,824 - 1,000
        // = 1,073,741,874 bytes.
        s.driveFree = 1'000;
        s.lastPlan = RunPreview{.items = 1, .bytes = 1'000, .files = 1};
        s.check = doneCheck({"a.jpg"}, {changedFile}, 2, false);
        // The record carries the same id as the last check below; a check of another backup has no
        // line, as the next test shows.
        s.facts = {.info = backupInfo("B1")};
        s.lastCheck = LastCheck{.date = yesterday, .ok = 4, .look = 2, .backupId = "B1"};
        s.report = RunReport{.heldBack = 3, .missingHeld = 5};
    });
    // Denied access is expected by its headline alone, without the explaining line the photos card
    // adds, and the short room without its reserve line.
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
    EXPECT_EQ(all.cardWarnings(), expected);

    const std::vector<Case<std::set<std::string>>> quiet = {
        {"a stopped check raises no look warning",
         [](RulesState& s) { s.check = doneCheck({"a.jpg"}, {}, 1, false, true); }, {}},
        {"a sound last check is no warning",
         [](RulesState& s) {
             // The ids match, so the last check does have a line; with nothing to look at, that
             // line must not count as a warning.
             s.facts = {.info = backupInfo("B1")};
             s.lastCheck = LastCheck{.date = yesterday, .ok = 4, .look = 0, .backupId = "B1"};
         },
         {}},
        {"a run's held removals wait until it has ended",
         [](RulesState& s) {
             // The report of an earlier run is still there while a new one goes on. Its 3 and 5
             // are left out, and only the low startup disk of the running one is expected.
             s.report = RunReport{.heldBack = 3, .missingHeld = 5};
             s.progress = RunProgress{.startupDiskLow = true};
         },
         {key::progressStartupLow()}},
    };
    for (const auto& c : quiet) EXPECT_EQ(cards(c.setup).cardWarnings(), c.expected) << c.name;
}

TEST_F(ModelCardTest, LastCheckLineSpeaksOnlyOfTheCurrentBackup) {
    const std::string day = Words::shortDate(yesterday, now, utc, "en_US");
    const auto checked = [](int64_t ok, int64_t look, std::string id) {
        // Captures by value, because the arrangement runs after checked() has returned and its
        // parameters are gone. The record is B1 in each case, so `id` alone decides whether the
        // check belongs to it.
        return [=](RulesState& s) {
            s.facts = {.info = backupInfo("B1")};
            s.lastCheck = LastCheck{.date = yesterday, .ok = ok, .look = look, .backupId = id};
        };
    };
    const std::vector<Case<std::optional<std::string>>> cases = {
        {"never checked", [](RulesState& s) { s.facts = {.info = backupInfo("B1")}; }, std::nullopt},
        {"no backup record known",
         [](RulesState& s) { s.lastCheck = LastCheck{.date = yesterday, .ok = 4, .backupId = "B1"}; },
         std::nullopt},
        {"a check of another backup", checked(4, 0, "B2"), std::nullopt},
        {"a check that read nothing", checked(0, 0, "B1"), std::nullopt},
        {"files to look at", checked(4, 2, "B1"), key::lastCheckedLook(day, 2)},
        {"all sound", checked(4, 0, "B1"), key::lastCheckedOK(day, 4)},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).lastCheckLine(), c.expected) << c.name;
    // The cases compare against the same word function, so the text itself is pinned once by hand.
    EXPECT_EQ(day, "Dec 14");
}

TEST_F(ModelCardTest, BackupCardWhileARunOrACheckGoesOn) {
    const std::vector<Case<Lines>> cases = {
        {"paused",
         [](RulesState& s) {
             // With `paused` set, `held` decides between the first two cases: true reads as
             // paused, false as still pausing. The 4 carried files get no line in either.
             s.progress = RunProgress{.phase = Phase::looking, .carried = 4, .held = true};
             s.paused = true;
         },
         {key::cardPaused()}},
        {"pausing, files still landing",
         [](RulesState& s) {
             s.progress = RunProgress{.phase = Phase::looking, .carried = 4};
             s.paused = true;
         },
         {key::footPausing()}},
        {"looking", [](RulesState& s) { s.progress = RunProgress{.phase = Phase::looking}; },
         {key::cardBackingUp()}},
        {"carrying on, copying",
         [](RulesState& s) {
             // `carried` = 4 does two things: it changes the headline to continuing and adds the
             // line about picking up. The unknown sizes reach the expected size line as its last
             // argument, false.
             s.progress = RunProgress{.phase = Phase::copying,
                                      .filesDone = 5,
                                      .filesTotal = 9,
                                      .bytesDone = 1'000'000,
                                      .bytesTotal = 3'000'000,
                                      .sizesKnown = false,
                                      .carried = 4};
         },
         {key::cardContinuing(), key::cardPickingUp(4), key::cardFilesOf(5, 9),
          Words::progressSize(1'000'000, 3'000'000, false)}},
        {"a running check", [](RulesState& s) { s.check = Check::running(3, 7); }, {key::cardChecking(3, 7)}},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).lastBackupLines(), c.expected) << c.name;
    // An empty RunProgress still means a backup is running: that there is a value counts, not what
    // is in it.
    EXPECT_EQ(cards([](RulesState& s) { s.progress = RunProgress{}; }).nextCardTitle(), key::cardThisBackup());
    EXPECT_EQ(cards().nextCardTitle(), key::cardLast());
}

TEST_F(ModelCardTest, BackupCardAfterARunAndACheck) {
    const std::string date = Words::dateTimeLabel(yesterday, utc, "en_US");
    const LastBackup last{.date = yesterday, .added = 12};
    const RunReport done{.planned = 2, .copied = 2};
    // In the check cases, the number to look at is missing plus changed files, 1 + 1 = 2. The 3
    // copyable files show as checkBeside() while they are not queued and as checkQueued(3) once
    // they are.
    const std::vector<Case<Lines>> cases = {
        {"a stopped check stands alone without a run report",
         [](RulesState& s) { s.check = doneCheck({}, {}, 0, false, true); },
         {key::checkStopped(), key::checkUnknown(1)}},
        {"a check with files to look at and files to copy again",
         [](RulesState& s) { s.check = doneCheck({"a.jpg"}, {changedFile}, 3, false); },
         {key::checkNeedsLook(2), key::checkMissing(1), key::checkChanged(1), key::checkUnknown(1),
          key::checkBeside()}},
        {"a clean check whose copies are queued",
         [](RulesState& s) { s.check = doneCheck({}, {}, 3, true); },
         {key::checkAllOK(9), key::checkUnknown(1), key::checkQueued(3)}},
        {"with a run report the check follows the backup lines",
         [&](RulesState& s) {
             s.lastBackup = last;
             s.report = done;
             s.check = doneCheck({}, {}, 0, false);
         },
         [&] {
             // Built by a lambda called on the spot, since the lines of doneLines() have to be
             // spliced into the middle, which a braced list cannot do. The order is date and
             // count, then the run, then the check.
             Lines lines{date, key::countAdded(12)};
             for (auto& line : Words::doneLines(done, "Drive")) lines.push_back(line);
             lines.insert(lines.end(), {key::checkAllOK(9), key::checkUnknown(1)});
             return lines;
         }()},
        {"a stopped run that never finished, with a second drive remembered",
         [](RulesState& s) {
             // A second remembered drive makes "never" ambiguous, so the card is expected to name
             // the drive it means. The run's stop line follows, because a stopped run leaves no
             // last backup.
             s.otherDrive = DriveSlot{.path = "/media/me/Other"};
             s.report = RunReport{.stop = StopReason::driveFull()};
         },
         {key::cardNeverTo("Drive"), Words::stopLine(StopReason::driveFull(), "Drive")}},
        {"no backup and no second drive", [](RulesState&) {}, {key::cardNever()}},
        {"a second drive, but no name for this one",
         [](RulesState& s) {
             s.otherDrive = DriveSlot{.path = "/media/me/Other"};
             // With an empty name there is nothing to put into cardNeverTo(), so the plain line is
             // expected although a second drive is remembered.
             s.driveName = "";
         },
         {key::cardNever()}},
        {"without a check, the last check's line ends the card",
         [&](RulesState& s) {
             // No check result is set here, only the stored last check; its line uses the short
             // date, while the card's first line has date and time.
             s.lastBackup = last;
             s.facts = {.info = backupInfo("B1")};
             s.lastCheck = LastCheck{.date = yesterday, .ok = 4, .backupId = "B1"};
         },
         {date, key::countAdded(12), key::lastCheckedOK("Dec 14", 4)}},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).lastBackupLines(), c.expected) << c.name;
}

TEST_F(ModelCardTest, TheLastBackupsDateHasAnAbbreviatedDateAndAShortTime) {
    const std::string line =
        cards([](RulesState& s) { s.lastBackup = LastBackup{.date = yesterday, .added = 1}; })
            .lastBackupLines()
            .front();
    // The date, hour and AM are looked for one by one, because the signs and spaces between them
    // can differ between versions of the locale data.
    EXPECT_NE(line.find("Dec 14, 2025"), std::string::npos) << line;
    EXPECT_NE(line.find("9:30"), std::string::npos) << line;
    EXPECT_NE(line.find("AM"), std::string::npos) << line;
    // Another locale writes the same moment in its own order and clock.
    EXPECT_NE(Words::dateTimeLabel(yesterday, utc, "de_DE").find("09:30"), std::string::npos);
}

TEST_F(ModelCardTest, NextBackupListsThePendingWorkThenTheSchedule) {
    const auto both = [](RulesState& s) {
        s.schedule = Schedule{.onConnect = true, .nightly = true, .hour = 2, .repeats = Schedule::Repeat::daily};
    };
    const std::string timed = Words::nextNightly(2, utc, "en_US");
    struct NextCase {
        const char* name;
        Arrange setup;
        Lines line;
        Lines shortLine;
    };
    // The two lists differ only in the case with both schedules, where the short one drops the
    // connect line and keeps the timed one.
    const std::vector<NextCase> cases = {
        {"no schedule", [](RulesState&) {}, {key::nextManual()}, {key::nextManual()}},
        {"no schedule, during a run", [](RulesState& s) { s.progress = RunProgress{}; }, {key::nextAfterThis()},
         {key::nextAfterThis()}},
        {"on connect to a refused drive names no drive",
         [](RulesState& s) {
             // The connect schedule stays on, but a refused drive must not be promised, so the
             // line without a name is expected.
             s.schedule = Schedule{.onConnect = true};
             s.driveUse = DriveUse::unusable(DriveUse::Reason::network());
         },
         {key::nextConnectAny()}, {key::nextConnectAny()}},
        {"both schedules", both, {key::nextConnect("Drive"), timed}, {timed}},
        {"a waiting run ends both lists with its reason, after the pending work",
         [&](RulesState& s) {
             // both() turns the schedules on, and neither shows in the expected lists: the reason
             // for waiting takes their place. The 3 is the check's queued copies; the 2 and 5 come
             // from the carried job.
             both(s);
             s.waiting = RunPolicy::Wait::lowPower;
             s.check = doneCheck({"a.jpg"}, {}, 3, true);
             s.facts = {.carry = JobCarry{.files = 2, .total = 5}};
         },
         {key::nextCopiesAgain(3), key::nextCarriesOn(2, 5), key::nextWaitsLowPower()},
         {key::nextCopiesAgain(3), key::nextCarriesOn(2, 5), key::nextWaitsLowPower()}},
        {"a run going on does not promise to carry on",
         [](RulesState& s) {
             // The same carried job as in the case before; with a run going on, its line has to
             // go.
             s.facts = {.carry = JobCarry{.files = 2, .total = 5}};
             s.progress = RunProgress{};
         },
         {key::nextAfterThis()}, {key::nextAfterThis()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const hub::ModelRules model = cards(c.setup);
        EXPECT_EQ(model.nextBackupLine(), c.line);
        EXPECT_EQ(model.nextBackupShort(), c.shortLine);
    }
}

TEST_F(ModelCardTest, AWeeklyScheduleNamesTheDayAndHourOfItsNextRun) {
    // The clock stands on Monday 2025-12-15 00:00 UTC; the last backup ran on Sunday.
    const hub::ModelRules model = cards([](RulesState& s) {
        // Weekday 6 comes out as Friday, so the days count from Sunday as 1. The fixture's Monday
        // puts the next one four days ahead.
        s.schedule = Schedule{.nightly = true, .hour = 2, .repeats = Schedule::Repeat::weekly, .weekday = 6};
        s.lastBackup = LastBackup{.date = yesterday, .added = 1};
    });
    const larkspur::Date friday = larkspur::Date::fromUnix(1'766'109'600);  // 2025-12-19 02:00 UTC
    // Pins the label by hand, as the comparison below gets its own from the same function and
    // would not notice a wrong text.
    EXPECT_EQ(Words::dayLabel(friday, utc, "en_US"), "Friday, Dec 19");
    EXPECT_EQ(model.nextBackupLine(),
              Lines{key::nextDated(Words::dayLabel(friday, utc, "en_US"), Words::hourLabel(2, utc, "en_US"))});
}

TEST_F(ModelCardTest, FilesCardFromTheLastFilesRun) {
    const std::set<std::string> ticked = {"Desktop", "Documents"};
    // Makes the arrangement left by a finished files run with Desktop and Documents ticked. The
    // values are copied into it, since it runs later; `refused` is empty unless a case names
    // sources.
    const auto ran = [&](FilesReport report, std::set<std::string> refused = {}) {
        return [=](RulesState& s) {
            s.fileSources = ticked;
            s.filesReport = report;
            s.filesRefused = refused;
        };
    };
    // Up to date takes files found already there. A run that stopped on a full drive, or whose
    // ticked sources were all refused, copied nothing either and must read as not yet copied.
    const std::vector<Case<Lines>> cases = {
        {"no source ticked", [](RulesState& s) { s.filesReport = FilesReport{.copied = 3}; },
         {key::filesIntro()}},
        {"running",
         [&](RulesState& s) {
             // The arrangement is applied at once and then marked as running, which must hide the
             // 3 files of the earlier report.
             ran(FilesReport{.copied = 3})(s);
             s.filesRunning = true;
         },
         {key::filesCopying()}},
        {"never ran", [&](RulesState& s) { s.fileSources = ticked; }, {key::filesNotYet()}},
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
         [&](RulesState& s) {
             // ran() ticks only two sources, so the ticks are replaced afterwards to include
             // iCloud Drive. The expected order, iCloud Drive, Desktop, Documents, is not the
             // sorted order of the set and so has to come from the rule.
             ran(FilesReport{}, {"Documents", "iCloud Drive", "Desktop"})(s);
             s.fileSources = {"Documents", "iCloud Drive", "Desktop"};
         },
         {key::filesNotYet(), refusedLine("iCloud Drive"), refusedLine("Desktop"),
          refusedLine("Documents")}},
    };
    for (const auto& c : cases) EXPECT_EQ(cards(c.setup).filesCardLines(), c.expected) << c.name;

    // A source refused while not ticked is one whose tick was refused for holding the backup.
    const hub::ModelRules refused = cards(ran(FilesReport{}, {"Documents", "iCloud Drive"}));
    // Documents is ticked and gets the usual refusal; iCloud Drive is refused but not among the
    // ticked two, so its line says that it holds the backup.
    EXPECT_EQ(refused.refusedFilesLine(), (std::set<std::string>{refusedLine("Documents"),
                                                                  key::filesHoldsBackup("iCloud Drive")}));
    // A state with no refused source gives an empty set.
    EXPECT_TRUE(cards().refusedFilesLine().empty());
}

}  // namespace
}  // namespace orrery::test
