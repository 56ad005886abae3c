/*
 * Drives a BackupModel through the events that may start a backup by themselves: a timed slot, a
 * mounted drive, a return to mains power, a wake, and the end of another run. Nothing happens on
 * its own here: the tests set the clock, advance the scheduler and let queued worker jobs run. A
 * trigger first passes the policy, then waits for the network probe, and a run that starts shows
 * up as one more entry in drivers, which a test ends with finish(). Set the last backup, power and
 * network before started(), because start() already considers a missed slot. Several tests loop
 * over cases on shared fixture state and therefore reset it or count from where the last case left
 * off.
 */
#include "Orrery/tests/RunFixture.h"
#include "testing/model/ModelProbe.h"

#include "Orrery/model/FileUrl.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/shell/Shortcuts.h"
#include "OrreryCore/texts/WordsKey.h"

namespace orrery::test {
namespace {

namespace fs = std::filesystem;
using Trigger = RunPolicy::Trigger;
using Origin = NotchPlan::Origin;


// Stands in for the nightly timer: it keeps every request and never fires by itself. A test moves
// the clock to the armed moment and calls fire() to play the slot's arrival.
class RecordingTimer final : public NightlyTimer {
public:
    void arm(std::optional<larkspur::Date> at, std::function<void()> fire) override {
        armed.push_back(at);
        // The parameter hides the member of the same name, so this-> is needed to reach the
        // member.
        this->fire = std::move(fire);
    }
    // Every request in order, the one in force last. An empty entry means the model disarmed the
    // timer.
    std::vector<std::optional<larkspur::Date>> armed;
    // The callback of the latest request, empty until arm() has been called once.
    std::function<void()> fire;
};

// Slots are at 02:00 every day. The last two arguments are the weekday and the day of the month,
// which a daily schedule does not need but the weekly test does. With no arguments only the timed
// schedule is on.
Schedule timed(bool onConnect = false, bool nightly = true) {
    return Schedule::make(onConnect, nightly, 2, Schedule::Repeat::daily, 1, 1);
}

// The model over a backup folder on the fixture's volume, mains power, and the clock on
// Monday 2025-12-15 at 14:00.
class Triggers : public RunFixture {
protected:
    Triggers() {
        // The member initialisers below have already run when this body starts, so timer exists
        // and monday holds the fixture's first moment, before now is moved to 14:00.
        nightlyTimer = timer;
        now = monday.adding(14 * hour);
        writeInfo(backup, idA);
        mountPoint = Path(volume.path());
    }

    BackupModel& started(Schedule schedule) {
        BackupModel& m = model();
        // The reference and the schedule must be in place before start(), which looks at once for
        // a slot missed under that schedule.
        ModelProbe(m).setBackupRef(BackupModel::BackupRef{backup.string(), idA});
        m.scheduling()->change(schedule);
        m.start();
        return m;
    }
    // Lets the network probe answer, so that a run it allows starts (and waits).
    void probe() {
        // Workers go first, because their jobs post the answers that the scheduler then delivers.
        // One round is enough for a run to start.
        workers->runJobs();
        scheduler->drain();
    }
    // Lets the network probe and what it posts run, a run's own end included.
    void work() {
        // What the scheduler delivers may queue new worker jobs, so a single round would leave a
        // longer chain half done.
        for (int round = 0; round < 3; ++round) {
            workers->runJobs();
            scheduler->drain();
        }
    }
    // A second backup folder "B", remembered as the second drive, last backed up long ago.
    Path secondDrive(BackupModel& m) {
        const Path b = folder("B");
        writeInfo(b, idB);
        // Ten days without a backup make this drive due whenever a trigger turns to it.
        m.drive()->setOtherDrive(DriveSlot{.path = b.string(), .backupId = idB, .lastDate = monday.adding(-10 * day)});
        return b;
    }

    // Midnight at the start of Monday. The tests build their dates from it, so it must not follow
    // now.
    const larkspur::Date monday = now;
    std::shared_ptr<RecordingTimer> timer = std::make_shared<RecordingTimer>();
};

TEST_F(Triggers, AMissedSlotAtLaunchWaitsOnBatteryAndRunsWhenPluggedIn) {
    BackupModel& m = model();
    // Saturday 13 December at 00:00, so the 02:00 slots of the 13th, 14th and 15th have all passed
    // by Monday 14:00.
    m.drive()->setLastBackup(BackupModel::LastBackup{monday.adding(-2 * day), 1});
    // Set before started(), so that the launch itself meets the battery and holds the trigger
    // back.
    power.set(Power{.battery = true});
    started(timed());
    // A second start replaces the watchers.
    m.start();
    // One watcher each after two starts: a second one left behind would handle every event twice.
    EXPECT_EQ(volumes.watching(), 1u);
    EXPECT_EQ(this->power.watching(), 1u);
    EXPECT_EQ(wake.watching(), 1u);
    // waiting() tells why nothing runs, held() which trigger is to be tried again once the power
    // allows it.
    EXPECT_EQ(m.scheduling()->waiting(), RunPolicy::Wait::battery);
    EXPECT_EQ(m.scheduling()->held(), Trigger::nightly);
    EXPECT_TRUE(drivers.empty());

    // A default Power is neither on battery nor in low power mode. The change alone must release
    // the held trigger, since nothing else is considered here.
    power.set(Power{});
    work();
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(m.photos()->origin(), Origin::nightly);
    EXPECT_EQ(m.scheduling()->waiting(), std::nullopt);
    EXPECT_EQ(m.scheduling()->held(), std::nullopt);
    const RunSettings& run = drivers[0]->settings;
    EXPECT_TRUE(run.removalBrake);
    EXPECT_EQ(run.missingApproved, std::nullopt);
    EXPECT_TRUE(run.network);
}

TEST_F(Triggers, TheTimedScheduleOffAtLaunchConsidersNothingAndDisarms) {
    BackupModel& m = model();
    // Old enough that a timed schedule would find a missed slot, so the absence of a run is due to
    // the schedule being off.
    m.drive()->setLastBackup(BackupModel::LastBackup{monday.adding(-2 * day), 1});
    started(timed(true, false));
    work();
    EXPECT_TRUE(drivers.empty());
    // Guards the next line, as back() on an empty vector is undefined.
    ASSERT_FALSE(timer->armed.empty());
    EXPECT_EQ(timer->armed.back(), std::nullopt);
    EXPECT_EQ(m.scheduling()->waiting(), std::nullopt);
}

TEST_F(Triggers, TheArmedSlotFiresTheTimedRun) {
    BackupModel& m = model();
    // Today's 02:00 slot is taken as served, so the launch starts nothing and the next slot is
    // Tuesday at 02:00.
    m.drive()->setLastBackup(BackupModel::LastBackup{monday.adding(2 * hour), 1});
    started(timed());
    EXPECT_TRUE(drivers.empty());
    ASSERT_EQ(timer->armed.back(), monday.adding(day + 2 * hour));
    // The clock has to move before fire(): the timer only calls back, and the model judges the
    // slot by now.
    now = *timer->armed.back();
    timer->fire();
    work();
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(m.photos()->origin(), Origin::nightly);
}

TEST_F(Triggers, TheNetworkProbeDecidesDownloadsAndAChangeMeanwhileStopsTheRun) {
    BackupModel& m = model();
    m.drive()->setLastBackup(BackupModel::LastBackup{monday.adding(-2 * day), 1});
    networkLimited = true;
    started(timed());
    // The trigger has been accepted, but no run may start before the probe has answered on a
    // worker.
    EXPECT_TRUE(drivers.empty());
    work();
    ASSERT_EQ(drivers.size(), 1u);
    // A limited network does not prevent the run, it only starts it without downloads.
    EXPECT_FALSE(drivers[0]->settings.network);
    finish(*drivers[0], clean());

    // Changes that arrive between the trigger and the probe's answer. Each must make the model
    // drop the run it was about to start.
    const std::vector<std::pair<std::string, std::function<void()>>> meanwhile{
        {"schedules off", [&] { m.scheduling()->change(timed(false, false)); }},
        {"destination moved", [&] { m.drive()->changeDestination(folder("Elsewhere")); }},
    };
    for (const auto& [name, change] : meanwhile) {
        SCOPED_TRACE(name);
        // Undoes the previous case and makes a backup due again, so that without the change a run
        // would start.
        m.drive()->changeDestination(backup);
        m.scheduling()->change(timed());
        m.drive()->setLastBackup(BackupModel::LastBackup{monday.adding(-2 * day), 1});
        m.triggers()->consider(Trigger::nightly);
        // Must come before work(): the probe is still queued here, and afterwards the run would
        // already have begun.
        change();
        work();
        // Still the one run from the first part of the test.
        EXPECT_EQ(drivers.size(), 1u);
    }
}

TEST_F(Triggers, TheStaleCheckComesTwoSecondsAfterStartAndOnEveryWake) {
    defaults().set("notices", true);
    BackupModel& m = model();
    m.drive()->setLastBackup(BackupModel::LastBackup{now.adding(-8 * day), 1});
    // With both schedules off no run can start, so the notices counted below come from the stale
    // check alone.
    started(timed(false, false));
    scheduler->advance(1.9);
    EXPECT_TRUE(notifier.posted.empty());
    // 1.9 + 0.1 reaches the two seconds exactly, which is when the check is due.
    scheduler->advance(0.1);
    EXPECT_EQ(notifier.posted.size(), 1u);
    // Six days here and one more on the next line make seven at the wake, which counts as stale
    // again. The wake checks at once, with no scheduler time passing.
    m.drive()->setLastBackup(BackupModel::LastBackup{now.adding(-6 * day), 1});
    now = now.adding(day);
    wake.wake();
    EXPECT_EQ(notifier.posted.size(), 2u);
}

TEST_F(Triggers, SwitchingTheTimedScheduleOnCountsFromNowAndOpensAtLogin) {
    BackupModel& m = model();
    m.scheduling()->change(timed(false, false));
    m.scheduling()->setNightly(true);
    // Counting starts at Monday 14:00, so the 02:00 slot earlier that day is not taken for a
    // missed one. Otherwise switching the schedule on would start a backup immediately.
    EXPECT_EQ(m.scheduling()->nightlySince(), now);
    EXPECT_EQ(defaults().date("nightlySince"), now);
    EXPECT_TRUE(m.scheduling()->schedule().nightly);
    EXPECT_EQ(storedRecord::read<Schedule>(defaults(), "schedule"), m.scheduling()->schedule());
    work();
    EXPECT_TRUE(drivers.empty());
    // The first slot after the switch: Tuesday at 02:00.
    EXPECT_EQ(timer->armed.back(), monday.adding(day + 2 * hour));
    EXPECT_EQ(calls.loginSets, std::vector<bool>{true});

    // Already open at login: nothing asked; switching on again keeps the first moment.
    calls.loginStatus = larkspur::LoginItem::Status::on;
    const auto since = now;
    // An hour later, so that a rewritten first moment would differ from since.
    now = now.adding(hour);
    m.scheduling()->setNightly(true);
    EXPECT_EQ(m.scheduling()->nightlySince(), since);
    EXPECT_EQ(calls.loginSets.size(), 1u);
}

TEST_F(Triggers, TheSameRepeatChangesNothingAndAnotherCountsFromNow) {
    BackupModel& m = model();
    m.scheduling()->change(timed());
    // Differs from now (midnight against 14:00), so the test can tell whether setRepeat replaced
    // it.
    m.scheduling()->saveNightlySince(monday);
    defaults().remove("schedule");  // seeded: what follows stores nothing
    m.scheduling()->setRepeat(Schedule::Repeat::daily);
    // The stored schedule was removed above, so its absence shows that setting the same repeat
    // wrote nothing.
    EXPECT_FALSE(defaults().bytes("schedule"));
    EXPECT_EQ(m.scheduling()->nightlySince(), monday);

    m.scheduling()->setRepeat(Schedule::Repeat::weekly);
    EXPECT_EQ(m.scheduling()->nightlySince(), now);
    EXPECT_EQ(storedRecord::read<Schedule>(defaults(), "schedule")->repeats, Schedule::Repeat::weekly);
    // Weekday 1 is Sunday: 2025-12-21 at 02:00.
    EXPECT_EQ(timer->armed.back(), monday.adding(6 * day + 2 * hour));
    // Saving no moment removes the stored one.
    m.scheduling()->saveNightlySince(std::nullopt);
    EXPECT_EQ(defaults().date("nightlySince"), std::nullopt);
}

TEST_F(Triggers, BothSchedulesOffForgetTheTriggerThatWaitsForPower) {
    BackupModel& m = model();
    m.drive()->setLastBackup(BackupModel::LastBackup{monday.adding(-2 * day), 1});
    power.set(Power{.lowPower = true});
    // Both schedules are on and a slot was missed, so the launch leaves a nightly trigger waiting
    // for normal power.
    started(timed(true));
    ASSERT_EQ(m.scheduling()->waiting(), RunPolicy::Wait::lowPower);
    m.scheduling()->change(timed(false, false));
    EXPECT_EQ(m.scheduling()->waiting(), std::nullopt);
    EXPECT_EQ(m.scheduling()->held(), std::nullopt);
    // Power that is back would release a held trigger. Nothing runs, because the trigger was
    // forgotten when the schedules went off.
    power.set(Power{});
    work();
    EXPECT_TRUE(drivers.empty());
}

TEST_F(Triggers, MountsWithinTheSettleAreConsideredOnce30SecondsAfterTheLast) {
    BackupModel& m = started(timed(true, false));
    const std::string drive = volume.path().string();
    volumes.mount(drive);
    scheduler->advance(20);
    // Restarts the settle. Counted from the first mount it would end at 30 seconds, within the
    // next 29. Counted from this one it ends at 50, so nothing may run at 49.
    volumes.mount(drive);
    scheduler->advance(29);
    work();
    EXPECT_TRUE(drivers.empty());
    scheduler->advance(1);
    work();
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(m.photos()->origin(), Origin::connected);
}

TEST_F(Triggers, AMountOfNothingOursOrWithSchedulesOffArmsNoSettle) {
    const std::vector<std::pair<std::string, Schedule>> cases{
        {"another drive", timed(true, false)},
        {"schedules off", timed(false, false)},
    };
    for (const auto& [name, schedule] : cases) {
        SCOPED_TRACE(name);
        started(schedule);
        // Gets past the check that comes two seconds after start, before the mount under test.
        scheduler->advance(2);
        volumes.mount(name == "another drive" ? "/media/alice/Other" : volume.path().string());
        // Twice the settle time, so a settle armed by mistake would have ended.
        scheduler->advance(60);
        work();
        EXPECT_TRUE(drivers.empty());
    }
}

TEST_F(Triggers, TheDestinationsWillUnmountCancelsTheSettleAndAnotherDrivesDoesNot) {
    // The number is how many runs the mount may still lead to: none once our own drive is leaving,
    // one when it is another.
    const std::vector<std::pair<std::string, size_t>> cases{{"destination", 0}, {"/media/alice/Other", 1}};
    for (const auto& [leaving, runs] : cases) {
        SCOPED_TRACE(leaving);
        BackupModel& m = started(timed(true, false));
        volumes.mount(volume.path().string());
        scheduler->advance(10);
        volumes.willUnmount(leaving == "destination" ? volume.path().string() : leaving);
        // 10 + 30 = 40 seconds after the mount, well past the settle unless it was cancelled.
        scheduler->advance(30);
        work();
        EXPECT_EQ(drivers.size(), runs);
        if (!drivers.empty()) finish(*drivers.back(), clean());
        m.drive()->setLastBackup(std::nullopt);
    }
}

TEST_F(Triggers, WillUnmountDuringARunEndsItEjectedAndAnotherDrivesTouchesNothing) {
    // The drive answers when the test says.
    const auto asked = std::make_shared<ManualWorkers>(scheduler);
    // Looks at the drive get their own queue, set before the model is started, so the test decides
    // when the drive answers.
    looks = asked;
    const auto answer = [&] {
        // Goes on until a pass finds neither a job nor a delivery. The sum makes both calls run in
        // each pass, where || would skip the second whenever the first found work.
        while (asked->runJobs() + scheduler->drain() > 0) {
        }
    };
    BackupModel& m = started(timed(true, false));
    // Back Up Now waits for a fresh look at the drive, then starts.
    m.backUpNow();
    answer();
    ASSERT_FALSE(drivers.empty());
    ScriptedDriver* driver = drivers.back().get();
    volumes.willUnmount("/media/alice/Other");
    answer();
    // Another drive's leaving must neither reach the run nor count as a press on Eject.
    EXPECT_TRUE(driver->calls.empty());
    EXPECT_FALSE(ModelProbe(m).ejectPressed());
    volumes.willUnmount(volume.path().string());
    // Where the drive is mounted is asked on a worker: the run ends once it has answered.
    EXPECT_FALSE(driver->stopped);
    answer();
    // The driver is told that the drive left. The report it hands back below has no stop reason,
    // yet the model's own report must say ejected.
    EXPECT_EQ(driver->stopped, StopReason::driveLeft());
    finish(*driver, RunReport{});
    ASSERT_TRUE(m.photos()->report());
    EXPECT_EQ(m.photos()->report()->stop, StopReason::ejected());
}

TEST_F(Triggers, TheSecondDriveMountedWhileOursIsAwayBecomesTheDestination) {
    BackupModel& m = model();
    const Path b = secondDrive(m);
    started(timed(true, false));
    // Our folder disappears and refresh() notices it. Only a drive known to be away gives up its
    // place to the second one.
    fs::remove_all(backup);
    m.drive()->refresh();
    volumes.mount(volume.path().string());
    EXPECT_EQ(m.drive()->destination(), b);
    // The two drives trade places, so the first is remembered as the other one and can come back
    // later.
    EXPECT_EQ(m.drive()->otherDrive()->path, backup.string());
    // The swap is immediate, but the run still waits the full 30 seconds of settle.
    scheduler->advance(29);
    work();
    EXPECT_TRUE(drivers.empty());
    scheduler->advance(1);
    work();
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(drivers[0]->settings.info->id, idB);
}

TEST_F(Triggers, TheSecondDriveMountedDuringARunOnlyUpdatesItsSlot) {
    BackupModel& m = model();
    secondDrive(m);
    started(timed(true, false));
    // Lets the check after start use up its timer. Otherwise it would still be pending and spoil
    // the count at the end.
    scheduler->advance(2);
    ScriptedDriver* driver = backUpNow();
    ASSERT_NE(driver, nullptr);
    // Without its record our backup looks absent, which outside a run would let the second drive
    // take over, as in the test above.
    fs::remove(backup / "Backup info" / "backup.json");
    volumes.mount(volume.path().string());
    EXPECT_EQ(m.drive()->destination(), backup);
    // No timer pending means that the mount armed no settle.
    EXPECT_EQ(scheduler->pendingTimers(), 0);
}

TEST_F(Triggers, ACleanScheduledRunGoesOnToTheSecondDriveAndNotBack) {
    // With the on-connect schedule the policy would run drive A again at once: only the
    // chained run's own flag stops it.
    const std::vector<std::tuple<std::string, Schedule, Trigger, Origin>> cases{
        {"timed", timed(), Trigger::nightly, Origin::nightly},
        {"on connect", timed(true, false), Trigger::connected, Origin::connected},
    };
    for (const auto& [name, schedule, trigger, origin] : cases) {
        SCOPED_TRACE(name);
        BackupModel& m = model();
        // The previous case ended with B as the destination, so the first drive is put back and B
        // is set up anew as the second.
        m.drive()->changeDestination(backup);
        m.drive()->setOtherDrive(std::nullopt);
        const Path b = secondDrive(m);
        m.drive()->setLastBackup(BackupModel::LastBackup{monday.adding(-2 * day), 1});
        started(schedule);
        // At each end of work, whether the model still counts work as going: the chained
        // run about to start keeps an application that quits when the work ends.
        std::vector<bool> busyAtEnd;
        m.setOnRunEnd([&m, &busyAtEnd] { busyAtEnd.push_back(m.isRunning()); });
        // drivers keeps growing across the cases, so each one counts from here.
        const size_t first = drivers.size();
        // In the timed case start() has already considered the missed slot. Considering it again
        // must still give a single run.
        m.triggers()->consider(trigger);
        probe();
        ASSERT_EQ(drivers.size(), first + 1);
        EXPECT_EQ(drivers.back()->settings.info->id, idA);
        finish(*drivers.back(), clean());
        probe();
        // The first run's end reports the model as still running, since the second drive's turn is
        // already decided.
        EXPECT_EQ(busyAtEnd, std::vector<bool>{true});
        ASSERT_EQ(drivers.size(), first + 2);
        EXPECT_EQ(m.drive()->destination(), b);
        EXPECT_EQ(drivers.back()->settings.info->id, idB);
        EXPECT_EQ(m.photos()->origin(), origin);
        // The flag is used up once the chained run has started and must not reach a later run.
        EXPECT_FALSE(ModelProbe(m).chained());
        finish(*drivers.back(), clean());
        work();
        // The second end is the real one: nothing follows and the model is idle.
        EXPECT_EQ(busyAtEnd, (std::vector<bool>{true, false}));
        EXPECT_EQ(drivers.size(), first + 2);
        EXPECT_EQ(m.drive()->destination(), b);
    }
}

TEST_F(Triggers, AManualRunOrAUsersStopDoesNotGoOnToTheSecondDrive) {
    const std::vector<std::pair<std::string, std::optional<StopReason>>> cases{
        {"manual", std::nullopt},
        {"nightly stopped by the user", StopReason::user()},
    };
    for (const auto& [name, stop] : cases) {
        SCOPED_TRACE(name);
        BackupModel& m = model();
        // The second case finds the slot already filled by the first and keeps it.
        if (!m.drive()->otherDrive()) secondDrive(m);
        const bool manual = name == "manual";
        // A manual run happens while the timed schedule is not due.
        m.drive()->setLastBackup(BackupModel::LastBackup{monday.adding(manual ? 13 * hour : -2 * day), 1});
        started(timed());
        probe();
        if (manual) {
            ASSERT_NE(backUpNow(), nullptr);
        }
        ASSERT_FALSE(drivers.empty());
        const size_t before = drivers.size();
        RunReport report = clean();
        // For the manual case this stays empty, a clean end: there it is the manual origin alone
        // that keeps the second drive out.
        report.stop = stop;
        finish(*drivers.back(), report);
        work();
        EXPECT_EQ(drivers.size(), before);
        EXPECT_EQ(m.drive()->destination(), backup);
    }
}

TEST_F(Triggers, AConnectTriggerWithOurDriveAwayRunsOnTheSecondDrive) {
    BackupModel& m = model();
    const Path b = secondDrive(m);
    started(timed(true, false));
    fs::remove_all(backup);
    m.drive()->refresh();
    // No value means that the drive is away, which is different from a drive that is there but
    // unusable.
    ASSERT_EQ(m.drive()->driveUse(), std::nullopt);
    // Considered directly and not through a mount, so there is no settle to wait for.
    m.triggers()->consider(Trigger::connected);
    work();
    EXPECT_EQ(m.drive()->destination(), b);
    ASSERT_EQ(drivers.size(), 1u);
    EXPECT_EQ(drivers[0]->settings.info->id, idB);
    EXPECT_EQ(m.photos()->origin(), Origin::connected);
}

// Another stick with the drive's label is mounted where the drive was, holding the record
// of a backup never seen here: no start of any kind writes there or adopts that backup, and
// the card and Back Up Now speak of the drive as not connected, until the user chooses it.
TEST_F(Triggers, AnotherBackupsRecordAtTheDrivesPlaceTakesNothingUntilTheUserChoosesIt) {
    const std::string stickId = "CCCCCCCC-0000-4000-8000-000000000003";
    // Captured by reference below: assigning to it swaps the volume that the drive's place appears
    // to be on.
    VolumeFacts::Identity at;
    // Every path is judged usable and carries the same label, so the model can tell the two
    // volumes apart only by identity and by the record in the folder.
    disks->judge = [&](const Path&) {
        return std::optional(ModelServices::Verdict{.use = DriveUse::usable(), .volumeName = "PhotoDrive", .volumeId = at});
    };
    // The ways in which a user can choose the folder. Each must adopt the stick's backup, which no
    // automatic start may do.
    const std::vector<std::pair<std::string, std::function<void(BackupModel&)>>> roads{
        {"Choose Folder",
         [&](BackupModel& m) {
             calls.openAnswer = {FileUrl::of(backup)};
             m.chooseFolder();
         }},
        {"a drop", [&](BackupModel& m) { EXPECT_TRUE(droppedFolder(m, {FileUrl::of(backup)})); }},
        {"use-folder", [&](BackupModel& m) { EXPECT_EQ(usedFolder(m, backup), std::nullopt); }},
    };
    for (const auto& [name, choose] : roads) {
        SCOPED_TRACE(name);
        // The drive, seen with its backup.
        writeInfo(backup, idA);
        at = VolumeFacts::Identity{.uuid = "DRIVE-A", .device = "8:17"};
        BackupModel& m = started(timed(true, true));
        m.drive()->refresh();
        ASSERT_EQ(m.drive()->driveUse(), DriveUse::usable());
        m.drive()->setLastBackup(BackupModel::LastBackup{monday.adding(-2 * day), 1});

        // The stick at its place: a record of another backup, alone in its folder.
        writeInfo(backup, stickId);
        // Same device number and label as the drive, with another uuid.
        at = VolumeFacts::Identity{.uuid = "STICK-B", .device = "8:17"};
        const size_t before = drivers.size();
        m.drive()->refresh();
        // The judge still says usable, so the model itself must treat the drive as away because of
        // the foreign record.
        EXPECT_EQ(m.drive()->driveUse(), std::nullopt);
        EXPECT_EQ(m.drive()->driveName(), "PhotoDrive");
        EXPECT_EQ(replyToBackUpNow(m), (std::vector<Shortcuts::Answer>{{.line = Words::key::driveAway("PhotoDrive"), .refused = true}}));
        m.backUpNow();
        m.triggers()->consider(Trigger::nightly);
        m.triggers()->consider(Trigger::connected);
        volumes.mount(volume.path().string());
        work();
        EXPECT_EQ(drivers.size(), before) << "no run started";
        EXPECT_EQ(m.drive()->backupRef(), (BackupModel::BackupRef{backup.string(), idA})) << "no backup adopted";
        // The record itself is the one entry expected in that folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(backup / "Backup info"), fs::directory_iterator()), 1)
            << "nothing written there";
        EXPECT_EQ(VolumeFacts::info(backup.string())->id, stickId);

        // Chosen by the user, it is that backup's drive.
        choose(m);
        EXPECT_EQ(m.drive()->backupRef(), (BackupModel::BackupRef{backup.string(), stickId}));
        EXPECT_EQ(m.drive()->driveUse(), DriveUse::usable());
        ScriptedDriver* driver = backUpNow();
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->settings.info->id, stickId);
        finish(*driver, clean());
        work();
        // The user's choice made the stick's backup ours. The next case needs the drive's own
        // reference back, both in the model and in the store.
        ModelProbe(m).setBackupRef(BackupModel::BackupRef{backup.string(), idA});
        m.drive()->saveBackupRef();
    }
}

}  // namespace
}  // namespace orrery::test
