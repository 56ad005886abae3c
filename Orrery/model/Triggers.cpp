/*
 * Turns the schedule's slot, a mounted drive and returning power into backup runs, decided in
 * consider(). A mount first leads to a search of the volume and a settle wait; the policy's answer
 * then starts a run, holds the trigger for power or drops it. Searches and probes answer later, so
 * the schedule or the drives are looked at again before acting. A finished scheduled run may post
 * a chained one on the second drive; chainPending_ and probing_ together tell when that work has
 * ended.
 */
#include "Orrery/model/Triggers.h"

#include "Orrery/model/Checking.h"
#include "Orrery/model/Destination.h"
#include "Orrery/model/FilesRun.h"
#include "Orrery/model/ModelRules.h"
#include "Orrery/model/Notices.h"
#include "Orrery/model/PhotosRun.h"
#include "Orrery/model/Scheduling.h"
#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/texts/NoticePlan.h"
#include "drive-and-files/SystemCalls.h"

namespace orrery::hub {

Triggers::Triggers(Needs needs, QObject* parent) : QObject(parent), needs_(std::move(needs)) {
    connect(&needs_.scheduling, &Scheduling::nightlyFired, this, [this] { consider(Trigger::nightly); });
}

void Triggers::checkStaleBackup() {
    needs_.notices.postNotice(NoticePlan::staleNotice(needs_.drive.lastBackupDate(), needs_.services.clock.now()));
}

void Triggers::switchToOtherDrive() {
    Destination& drive = needs_.drive;
    if (needs_.rules.activity() != Activity::idle || !drive.otherDrive() || !drive.destination()) return;
    // Both belong to the drive being left: a settle wait or held trigger kept here would later
    // start a run on the new destination.
    cancelSettle();
    needs_.scheduling.release();
    drive.switchToOtherDrive();
}

Triggers::~Triggers() = default;

bool Triggers::idle() const {
    return needs_.rules.activity() == Activity::idle;
}

void Triggers::watch() {
    // The old watchers go before new ones are installed, else one mount would be told twice.
    for (auto& stop : stopWatching) {
        if (stop) stop();
    }
    stopWatching.clear();
    settling_.cancel();
    ModelServices& services = needs_.services;
    stopWatching.push_back(services.volumes.watch(
        weakly(this, [](Triggers& t, const std::string& volume) { t.volumeMounted(volume); }),
        weakly(this, [](Triggers& t, const std::string& volume) { t.volumeWillUnmount(volume); }),
        weakly(this, [](Triggers& t, const std::string& volume) { t.volumeUnmounted(volume); })));
    stopWatching.push_back(services.power.watch(weakly(this, &Triggers::powerChanged)));
    stopWatching.push_back(services.wake.watch(weakly(this, &Triggers::didWake)));
}

void Triggers::armSchedule() {
    needs_.scheduling.scheduleNext();
    if (needs_.scheduling.slotMissed()) consider(Trigger::nightly);
}

void Triggers::consider(Trigger trigger) {
    if (needs_.photos.ending()) return;
    checkStaleBackup();
    Destination& drive = needs_.drive;
    Scheduling& scheduling = needs_.scheduling;
    // Done before the policy is asked, so that the anchor it gets is read after the switch. A
    // manual trigger never moves the destination here.
    if (trigger != Trigger::manual && !drive.driveUse() && idle() && drive.otherDriveHere()) {
        switchToOtherDrive();
    }
    const ModelServices& services = needs_.services;
    const RunPolicy::Answer answer = RunPolicy::decide(trigger, scheduling.schedule(), scheduling.anchor(),
                                                       services.clock.now(), services.power.now(), services.calendar);
    if (answer.runs()) {
        scheduling.release();
        drive.refresh();
        if (!needs_.photos.progress() && needs_.photos.report()) needs_.photos.clearReport();
        startScheduled(trigger == Trigger::nightly ? NotchPlan::Origin::nightly : NotchPlan::Origin::connected);
    } else {
        // Takes back the mark runChained() sets just before it calls, or a later run would count
        // as chained.
        needs_.photos.chainNext(false);
        const auto wait = answer.waitReason();
        // Only the power waits are held, since powerChanged() is what decides a held trigger
        // again; with another reason an older hold is dropped too.
        if (wait == RunPolicy::Wait::battery || wait == RunPolicy::Wait::lowPower) {
            scheduling.hold(trigger, *wait);
        } else {
            scheduling.release();
        }
    }
    scheduling.scheduleNext();
}

void Triggers::backUp(bool network, NotchPlan::Origin origin) {
    needs_.photos.backUp(network, /*removalBrake=*/true, /*missingApproved=*/std::nullopt, origin);
}

void Triggers::startScheduled(NotchPlan::Origin origin) {
    const BackupOptions options = needs_.options;
    // Only with both options on does the network matter: without scheduled downloads the run is
    // started without the network anyway, and without the wish to avoid limited networks it may
    // use any.
    if (!options.scheduledDownloads || !options.avoidLimitedNetwork) {
        backUp(options.scheduledDownloads, origin);
        return;
    }
    const auto destination = needs_.drive.destination();
    const std::optional<std::string> path = destination ? std::optional(destination->string()) : std::nullopt;
    // Set before consider() returns to runChained(), whose chainSettled() would otherwise find
    // nothing running and end the work too early.
    probing_ = true;
    needs_.services.workers->start(
        [around = needs_.services.surroundings](std::stop_token) { return around->networkLimited(); },
        weakly(this, [options, path, origin](Triggers& t, bool limited) {
            t.probing_ = false;
            // The user may have switched the schedules off or moved the backup meanwhile.
            const auto now = t.needs_.drive.destination();
            // Both options are on here, so the network flag comes down to whether the network is
            // not limited: on a limited one the run still starts, without downloads.
            if (t.needs_.scheduling.schedule().isOn() && (now ? std::optional(now->string()) : std::nullopt) == path)
                t.backUp(options.scheduledDownloads && (!options.avoidLimitedNetwork || !limited), origin);
            t.chainSettled();
        }));
}

void Triggers::volumeMounted(const Path& volume) {
    Destination& drive = needs_.drive;
    drive.refresh();
    checkStaleBackup();
    if (!needs_.scheduling.schedule().isOn()) return;
    if (!drive.destination()) return;
    const auto id = drive.backupId();
    if (!id) return otherDriveMounted(volume);
    drive.findBackup(*drive.destination(), *id, volume,
                     weakly(this, [id = *id, volume](Triggers& t, const std::optional<std::string>& found) {
                         if (!t.needs_.scheduling.schedule().isOn()) return;
                         if (!found) return t.otherDriveMounted(volume);
                         // The drive came back under another name.
                         Destination& drive = t.needs_.drive;
                         // Found at /media/Disk1 instead of /media/Disk, say, the destination
                         // moves there; at the same path it stays as it is.
                         if (*found != drive.destination()->string()) drive.followBackup(Path(*found), id);
                         t.startSettle();
                     }));
}

void Triggers::otherDriveMounted(const Path& volume) {
    const auto& otherDrive = needs_.drive.otherDrive();
    if (!otherDrive || !otherDrive->backupId) return;
    needs_.drive.findBackup(
        otherDrive->path, *otherDrive->backupId, volume,
        weakly(this, [slot = *otherDrive](Triggers& t, const std::optional<std::string>& found) mutable {
            Destination& drive = t.needs_.drive;
            // The second drive changed while its backup was looked for.
            if (!found || !t.needs_.scheduling.schedule().isOn() || drive.otherDrive() != slot) return;
            // The slot changes only after the comparison above, which needs it as it was when the
            // search began.
            slot.path = *found;
            drive.setOtherDrive(slot);
            // With work going on, the new path is remembered but the destination stays;
            // chainOtherDrive() may still take the drive up when a scheduled run ends.
            if (t.idle()) {
                t.switchToOtherDrive();
                t.startSettle();
            }
        }));
}

void Triggers::startSettle() {
    // Drives mounted one after the other share one wait: with 30 seconds to settle, mounts at 0
    // and 20 lead to one trigger at 50.
    settling_.cancel();
    settling_ = needs_.services.scheduler->after(settle_, weakly(this, [](Triggers& t) { t.consider(Trigger::connected); }));
}

void Triggers::volumeWillUnmount(const Path& volume) {
    const auto destination = needs_.drive.destination();
    if (!destination) return;
    // Where the drive is mounted is asked on a worker: a drive that stalls would hold the
    // main thread in the asking.
    const ModelServices& services = needs_.services;
    services.lookWorkers()->start(
        [disks = services.disks, folder = *destination](std::stop_token) { return disks->mountPath(folder); },
        weakly(this, [folder = *destination, volume](Triggers& t, const std::optional<Path>& mount) {
            // The destination moved meanwhile: the volume leaving is not its own.
            const auto destination = t.needs_.drive.destination();
            if (!destination || destination->string() != folder.string()) return;
            if (mount && mount->string() == volume.string()) t.driveLeaving();
        }));
}

void Triggers::driveLeaving() {
    // Without this the connect trigger would still go off for a drive that has left.
    settling_.cancel();
    // Requests only: each run ends by itself, a photos run as ejected.
    needs_.files.stop();
    needs_.photos.driveLeaving();
    if (needs_.checking.isRunning()) needs_.checking.stop();
}

void Triggers::volumeUnmounted(const Path&) { needs_.drive.refresh(); }

void Triggers::powerChanged() {
    // The trigger is copied first, as consider() may release or replace the held one while it
    // runs.
    if (const auto held = needs_.scheduling.held()) consider(*held);
}

void Triggers::didWake() { checkStaleBackup(); }

void Triggers::chainOtherDrive(const RunReport& report, bool wasChained) {
    const Destination& drive = needs_.drive;
    const PhotosRun& photos = needs_.photos;
    if (needs_.photos.ending() || wasChained || !drive.otherDrive() || photos.origin() == NotchPlan::Origin::manual ||
        report.stop == StopReason::user())
        return;
    const ModelServices& services = needs_.services;
    // The second drive as the last look at the drives found it.
    const bool here = drive.otherDriveHere();
    const Trigger trigger = photos.origin() == NotchPlan::Origin::connected ? Trigger::connected : Trigger::nightly;
    // Whether a run is due is judged by the second drive's own last backup, not by the one just
    // made on the first.
    const auto answer =
        RunPolicy::decide(trigger, needs_.scheduling.schedule(), needs_.scheduling.anchor(drive.otherDrive()->lastDate),
                          services.clock.now(), services.power.now(), services.calendar);
    // A wait for power ends the chain here: unlike in consider(), nothing is held for it.
    if (!here || !answer.runs()) return;
    // Posted, so that the chained run starts after this run's end has returned; the work
    // counts as going on until then.
    chainPending_ = true;
    services.scheduler->post(weakly(this, [trigger](Triggers& t) { t.runChained(trigger); }));
}

void Triggers::runChained(Trigger trigger) {
    if (!idle()) {
        // Other work took the drive's turn; its end is the end of the work.
        chainPending_ = false;
        return;
    }
    switchToOtherDrive();
    // Comes before consider(), which may start the run at once; the mark keeps that run from
    // chaining back to the first drive.
    needs_.photos.chainNext(true);
    consider(trigger);
    chainSettled();
}

void Triggers::chainSettled() {
    // While the network is looked at the question stays open; the answer in startScheduled() calls
    // here again.
    if (!chainPending_ || probing_) return;
    chainPending_ = false;
    // No chained run started: the work has ended after all.
    if (idle()) needs_.workEnded();
}

}  // namespace orrery::hub
