#include "Orrery/model/BackupModel.h"

#include "Orrery/model/StoredRecord.h"
#include "Orrery/runtime/Weakly.h"

#include <sys/stat.h>

#include <exception>

// What starts a backup by itself: the timed schedule, a drive that connects, the power
// coming back, and the run on the second drive that follows a scheduled run.

namespace orrery {

namespace {

using Trigger = RunPolicy::Trigger;

}  // namespace

void BackupModel::start() {
    for (auto& stop : stopWatching) {
        if (stop) stop();
    }
    stopWatching.clear();
    settling.cancel();
    stopWatching.push_back(services_.volumes.watch(
        weakly(this, [](BackupModel& m, const std::string& volume) { m.volumeMounted(volume); }),
        weakly(this, [](BackupModel& m, const std::string& volume) { m.volumeWillUnmount(volume); }),
        weakly(this, [](BackupModel& m, const std::string& volume) { m.volumeUnmounted(volume); })));
    stopWatching.push_back(services_.power.watch(weakly(this, &BackupModel::powerChanged)));
    stopWatching.push_back(services_.wake.watch(weakly(this, &BackupModel::didWake)));
    notices_->refreshNoticesRefused();
    files_->loadPulledLedger();
    services_.scheduler->after(2.0, weakly(this, &BackupModel::checkStaleBackup));
    scheduling_->rearm();
    if (scheduling_->slotMissed()) consider(Trigger::nightly);
}

void BackupModel::consider(Trigger trigger) {
    if (ending) return;
    checkStaleBackup();
    if (trigger != Trigger::manual && !drive_->driveUse() && rules_.activity() == Activity::idle && drive_->otherDriveHere()) {
        switchToOtherDrive();
    }
    const RunPolicy::Answer answer = RunPolicy::decide(trigger, scheduling_->schedule(), scheduling_->anchor(),
                                                       services_.clock.now(), services_.power.now(), services_.calendar);
    if (answer.runs()) {
        scheduling_->release();
        drive_->refresh();
        if (!photos_->progress() && photos_->report()) photos_->clearReport();
        startScheduled(trigger == Trigger::nightly ? NotchPlan::Origin::nightly : NotchPlan::Origin::connected);
    } else {
        chained = false;
        const auto wait = answer.waitReason();
        if (wait == RunPolicy::Wait::battery || wait == RunPolicy::Wait::lowPower) {
            scheduling_->hold(trigger, *wait);
        } else {
            scheduling_->release();
        }
    }
    scheduling_->rearm();
}

void BackupModel::startScheduled(NotchPlan::Origin origin) {
    const BackupOptions options = options_;
    if (!options.scheduledDownloads || !options.avoidLimitedNetwork) {
        backUp(options.scheduledDownloads, /*removalBrake=*/true, /*missingApproved=*/std::nullopt, origin);
        return;
    }
    const std::optional<std::string> path = drive_->destination() ? std::optional(drive_->destination()->string()) : std::nullopt;
    probing = true;
    services_.workers->start(
        [limited = services_.networkLimited](std::stop_token) { return limited(); },
        weakly(this, [options, path, origin](BackupModel& m, bool limited) {
            m.probing = false;
            // The user may have switched the schedules off or moved the backup meanwhile.
            const std::optional<std::string> now =
                m.drive()->destination() ? std::optional(m.drive()->destination()->string()) : std::nullopt;
            if (m.scheduling_->schedule().isOn() && now == path)
                m.backUp(options.scheduledDownloads && (!options.avoidLimitedNetwork || !limited),
                         /*removalBrake=*/true, /*missingApproved=*/std::nullopt, origin);
            m.chainSettled();
        }));
}

void BackupModel::volumeMounted(const Path& volume) {
    drive_->refresh();
    checkStaleBackup();
    if (!scheduling_->schedule().isOn()) return;
    if (!drive_->destination()) return;
    const auto id = backupId(backupRef_);
    const auto found = id ? findBackup(*drive_->destination(), *id, volume) : std::nullopt;
    if (!found) {
        const auto& otherDrive = drive_->otherDrive();
        if (!otherDrive || !otherDrive->backupId) return;
        const auto other = findBackup(otherDrive->path, *otherDrive->backupId, volume);
        if (!other) return;
        DriveSlot slot = *otherDrive;
        slot.path = *other;
        drive_->setOtherDrive(slot);
        if (rules_.activity() == Activity::idle) {
            switchToOtherDrive();
            startSettle();
        }
        return;
    }
    if (*found != drive_->destination()->string()) {
        // The drive came back under another name.
        changeDestination(Path(*found));
        rememberBackup(BackupRef{.path = *found, .id = *id});
    }
    startSettle();
}

void BackupModel::startSettle() {
    settling.cancel();
    settling = services_.scheduler->after(settle, weakly(this, [](BackupModel& m) { m.consider(Trigger::connected); }));
}

void BackupModel::volumeWillUnmount(const Path& volume) {
    if (!drive_->destination()) return;
    const auto mount = services_.mountPath(*drive_->destination());
    if (!mount || mount->string() != volume.string()) return;
    settling.cancel();
    if (photos_->progress()) ejectPressed = true;
    // Requests only: each run ends by itself.
    files_->stop();
    if (driver) driver->stop(StopReason::driveLeft());
    if (checking_->isRunning()) checking_->stop();
}

void BackupModel::volumeUnmounted(const Path&) { drive_->refresh(); }

void BackupModel::powerChanged() {
    if (const auto held = scheduling_->held()) consider(*held);
}

void BackupModel::didWake() { checkStaleBackup(); }

void BackupModel::chainOtherDrive(const RunReport& report, bool wasChained) {
    if (ending || wasChained || !drive_->otherDrive() || photos_->origin() == NotchPlan::Origin::manual ||
        report.stop == StopReason::user())
        return;
    const Path folder(drive_->otherDrive()->path);
    if (!exists(*services_.calls, folder)) return;
    const auto facts = services_.driveFacts(folder);
    const Trigger trigger = photos_->origin() == NotchPlan::Origin::connected ? Trigger::connected : Trigger::nightly;
    const auto answer = RunPolicy::decide(trigger, scheduling_->schedule(), scheduling_->anchor(drive_->otherDrive()->lastDate),
                                          services_.clock.now(), services_.power.now(), services_.calendar);
    if (!facts || !answer.runs()) return;
    // Posted, so that the chained run starts after this run's end has returned; the work
    // counts as going on until then.
    chainPending = true;
    services_.scheduler->post(weakly(this, [trigger](BackupModel& m) { m.runChained(trigger); }));
}

void BackupModel::runChained(Trigger trigger) {
    if (rules_.activity() != Activity::idle) {
        // Other work took the drive's turn; its end is the end of the work.
        chainPending = false;
        return;
    }
    switchToOtherDrive();
    chained = true;
    consider(trigger);
    chainSettled();
}

void BackupModel::chainSettled() {
    if (!chainPending || probing) return;
    chainPending = false;
    // No chained run started: the work has ended after all.
    if (!isRunning() && onRunEnd) onRunEnd();
}

}  // namespace orrery
