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

std::optional<larkspur::Date> later(std::optional<larkspur::Date> a, std::optional<larkspur::Date> b) {
    if (!a) return b;
    if (!b) return a;
    return std::max(*a, *b);
}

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
    loadPulledLedger();
    services_.scheduler->after(2.0, weakly(this, &BackupModel::checkStaleBackup));
    scheduleNext();
    if (schedule_.nightly) {
        // A slot that fell due while the application was not running.
        const auto next = schedule_.nextRun(lastRunAnchor(), services_.clock.now(), services_.calendar);
        if (next && *next <= services_.clock.now()) consider(Trigger::nightly);
    }
}

void BackupModel::consider(Trigger trigger) {
    if (ending) return;
    checkStaleBackup();
    if (trigger != Trigger::manual && !driveUse_ && activity() == Activity::idle && otherDriveHere()) {
        switchToOtherDrive();
    }
    const RunPolicy::Answer answer = RunPolicy::decide(trigger, schedule_, lastRunAnchor(), services_.clock.now(),
                                                       services_.power.now(), services_.calendar);
    if (answer.runs()) {
        pending.reset();
        setWaiting(std::nullopt);
        refreshDrive();
        if (!progress_ && report_) setReport(std::nullopt);
        startScheduled(trigger == Trigger::nightly ? NotchPlan::Origin::nightly : NotchPlan::Origin::connected);
    } else {
        chained = false;
        const auto wait = answer.waitReason();
        if (wait == RunPolicy::Wait::battery || wait == RunPolicy::Wait::lowPower) {
            pending = trigger;
            setWaiting(wait);
        } else {
            pending.reset();
            setWaiting(std::nullopt);
        }
    }
    scheduleNext();
}

void BackupModel::startScheduled(NotchPlan::Origin origin) {
    const BackupOptions options = options_;
    if (!options.scheduledDownloads || !options.avoidLimitedNetwork) {
        backUp(options.scheduledDownloads, /*removalBrake=*/true, /*missingApproved=*/std::nullopt, origin);
        return;
    }
    const std::optional<std::string> path = destination_ ? std::optional(destination_->string()) : std::nullopt;
    probing = true;
    services_.workers->start(
        [limited = services_.networkLimited](std::stop_token) { return limited(); },
        weakly(this, [options, path, origin](BackupModel& m, bool limited) {
            m.probing = false;
            // The user may have switched the schedules off or moved the backup meanwhile.
            const std::optional<std::string> now =
                m.destination_ ? std::optional(m.destination_->string()) : std::nullopt;
            if (m.schedule_.isOn() && now == path)
                m.backUp(options.scheduledDownloads && (!options.avoidLimitedNetwork || !limited),
                         /*removalBrake=*/true, /*missingApproved=*/std::nullopt, origin);
            m.chainSettled();
        }));
}

void BackupModel::scheduleNext() {
    const auto next = schedule_.nextRun(lastRunAnchor(), services_.clock.now(), services_.calendar);
    // A slot due now is not armed: start() and the timer's own firing take care of it.
    if (next && *next > services_.clock.now()) {
        services_.nightlyTimer->arm(next, weakly(this, &BackupModel::nightlyFired));
    } else {
        services_.nightlyTimer->arm(std::nullopt, [] {});
    }
}

void BackupModel::scheduleChanged(const Schedule& value) {
    setSchedule(value);
    storedRecord::write(context_->defaults(), "schedule", std::optional(value));
    if (!value.isOn()) {
        pending.reset();
        setWaiting(std::nullopt);
    }
    scheduleNext();
}

void BackupModel::setNightly(bool on) {
    // The schedule counts from now, so an old slot does not fire at once.
    if (on && !schedule_.nightly) saveNightlySince(services_.clock.now());
    Schedule changed = schedule_;
    changed.nightly = on;
    scheduleChanged(changed);
    if (!on) return;
    try {
        if (services_.mac.loginStatus() == larkspur::LoginItem::Status::off) services_.mac.setLogin(true);
    } catch (const std::exception&) {
        // Not opening at login only delays the schedule to the next time the user starts us.
    }
}

void BackupModel::setRepeat(Schedule::Repeat repeats) {
    if (repeats == schedule_.repeats) return;
    saveNightlySince(services_.clock.now());
    Schedule changed = schedule_;
    changed.repeats = repeats;
    scheduleChanged(changed);
}

void BackupModel::saveNightlySince(std::optional<larkspur::Date> date) {
    nightlySince_ = date;
    scheduling_->nightlySinceChanged();
    touch(Field::nightlySince);
    if (date) {
        context_->defaults().set("nightlySince", *date);
    } else {
        context_->defaults().remove("nightlySince");
    }
}

void BackupModel::nightlyFired() { consider(Trigger::nightly); }

void BackupModel::volumeMounted(const Path& volume) {
    refreshDrive();
    checkStaleBackup();
    if (!schedule_.isOn()) return;
    if (!destination_) return;
    const auto id = backupId(backupRef_);
    const auto found = id ? findBackup(*destination_, *id, volume) : std::nullopt;
    if (!found) {
        if (!otherDrive_ || !otherDrive_->backupId) return;
        const auto other = findBackup(otherDrive_->path, *otherDrive_->backupId, volume);
        if (!other) return;
        DriveSlot slot = *otherDrive_;
        slot.path = *other;
        setOtherDrive(slot);
        if (activity() == Activity::idle) {
            switchToOtherDrive();
            startSettle();
        }
        return;
    }
    if (*found != destination_->string()) {
        // The drive came back under another name.
        const std::optional<Path> old = destination_;
        setDestination(Path(*found));
        adoptDestination(old);
        rememberBackup(BackupRef{.path = *found, .id = *id});
    }
    startSettle();
}

void BackupModel::startSettle() {
    settling.cancel();
    settling = services_.scheduler->after(settle, weakly(this, [](BackupModel& m) { m.consider(Trigger::connected); }));
}

void BackupModel::volumeWillUnmount(const Path& volume) {
    if (!destination_) return;
    const auto mount = services_.mountPath(*destination_);
    if (!mount || mount->string() != volume.string()) return;
    settling.cancel();
    if (progress_) ejectPressed = true;
    // Requests only: each run ends by itself.
    if (filesStop) filesStop->stop();
    if (driver) driver->stop(StopReason::driveLeft());
    if (check_ && check_->isRunning() && checkStop) checkStop->stop();
}

void BackupModel::volumeUnmounted(const Path&) { refreshDrive(); }

void BackupModel::powerChanged() {
    if (pending) consider(*pending);
}

void BackupModel::didWake() { checkStaleBackup(); }

void BackupModel::chainOtherDrive(const RunReport& report, bool wasChained) {
    if (ending || wasChained || !otherDrive_ || origin_ == NotchPlan::Origin::manual ||
        report.stop == StopReason::user())
        return;
    const Path folder(otherDrive_->path);
    if (!exists(*services_.calls, folder)) return;
    const auto facts = services_.driveFacts(folder);
    const auto last = later(otherDrive_->lastDate, nightlySince_);
    const Trigger trigger = origin_ == NotchPlan::Origin::connected ? Trigger::connected : Trigger::nightly;
    const auto answer =
        RunPolicy::decide(trigger, schedule_, last, services_.clock.now(), services_.power.now(), services_.calendar);
    if (!facts || !answer.runs()) return;
    // Posted, so that the chained run starts after this run's end has returned; the work
    // counts as going on until then.
    chainPending = true;
    services_.scheduler->post(weakly(this, [trigger](BackupModel& m) { m.runChained(trigger); }));
}

void BackupModel::runChained(Trigger trigger) {
    if (activity() != Activity::idle) {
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
