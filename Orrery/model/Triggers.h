#pragma once
// What starts a backup by itself: the timed schedule's slot, a drive of a backup that
// connects (once it has settled), the power coming back for a trigger that waited for it,
// and the run on the second drive that follows a scheduled run. It watches the volumes,
// the power and the wake, decides each trigger with the run policy, starts the photos run
// (PhotosRun.h), asks each run to stop when the drive leaves, and asks the hub to switch
// drives or follow a drive that came back under another name. Main thread only.
// Qt's headers come first: moc fails to parse the standard concepts header when the
// project's headers reach it before them.
#include <QObject>

#include "Orrery/model/ModelServices.h"
#include "Orrery/runtime/MainScheduler.h"
#include "OrreryCore/model/NotchPlan.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/plan/BackupOptions.h"
#include "OrreryCore/run/RunPolicy.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orrery {
class ModelProbe;
}

namespace orrery::hub {

class Destination;
class PhotosRun;
class FilesRun;
class Checking;
class ModelRules;
class Notices;
class Scheduling;

class Triggers : public QObject {
    Q_OBJECT

public:
    using Path = std::filesystem::path;
    using Trigger = RunPolicy::Trigger;

    // What the triggers read of the application, and what they ask of the hub.
    struct Needs {
        ModelServices& services;
        Destination& drive;
        // Starts the automatic runs; its ending() says that nothing new starts.
        PhotosRun& photos;
        // With the photos run, what runs, and what is asked to stop when the drive leaves.
        FilesRun& files;
        Checking& checking;
        Scheduling& scheduling;
        // Posts the notice of a backup not made for long.
        Notices& notices;
        // The user's backup options, as the model keeps them.
        const BackupOptions& options;
        // Whether nothing runs, so that the destination may change to the second drive.
        const ModelRules& rules;
        // The work has ended.
        std::function<void()> workEnded;
    };
    Triggers(Needs needs, QObject* parent);
    ~Triggers() override;

    // Installs the volume, power and wake watchers, replacing those of an earlier call.
    void watch();
    // Arms the timed schedule and considers a slot missed while the application was not
    // running.
    void armSchedule();
    // Decides one automatic trigger: starts a run, or remembers a trigger that waits for
    // power. The second drive takes the trigger when the destination's drive is away.
    void consider(Trigger trigger);
    // Posts the notice of a backup not made for long, when it is due.
    void checkStaleBackup();
    // While nothing runs, moves the destination to the second drive, which is here, and
    // forgets what was waiting for the first.
    void switchToOtherDrive();
    // An automatic run, probing the network first when a limited one is to be avoided.
    void startScheduled(NotchPlan::Origin origin);
    // The volume watcher's callbacks, with the volume's mount point. A mounted volume is
    // searched for the destination's backup, then the second drive's, on a worker; what is
    // found is taken when the search answers, unless the schedule went off or the drives
    // moved meanwhile.
    void volumeMounted(const Path& volume);
    void volumeWillUnmount(const Path& volume);
    void volumeUnmounted(const Path& volume);
    // The destination's volume is about to go: the runs on it are asked to end.
    void driveLeaving();
    // A trigger that waits for power is decided again.
    void powerChanged();
    void didWake();
    // The wait after a mount goes: the destination changed or a run started.
    void cancelSettle() { settling_.cancel(); }

    // After a scheduled photos run (and its files run): runs the remembered second drive
    // when it is plugged in and due. Never after a manual run, a user's stop, or a run that
    // was itself the chained one.
    void chainOtherDrive(const RunReport& report, bool wasChained);
    // Starts the chained run on the second drive, unless something else runs by then.
    void runChained(Trigger trigger);
    // The chained run has started or will not, once a scheduled start's look at the network
    // is back: the pending chain is over, and the work's end is told when nothing runs.
    void chainSettled();
    // The chained run on the second drive was posted and has not been decided yet.
    bool chainPending() const { return chainPending_; }

private:
    friend class orrery::ModelProbe;

    // Replaces the settle wait with a new one that considers the connect trigger.
    void startSettle();
    // The destination's backup is not on the volume mounted at `volume`: the second drive's
    // may be.
    void otherDriveMounted(const Path& volume);
    // Nothing runs: no photos run, files run or check.
    bool idle() const;
    // An automatic run: the removal brake on, no missing files approved.
    void backUp(bool network, NotchPlan::Origin origin);

    Needs needs_;
    // Seconds a mounted drive settles before its trigger is considered.
    double settle_ = 30.0;
    bool chainPending_ = false;
    // A scheduled start is looking at the network before it starts its run.
    bool probing_ = false;
    // The wait after a mount before its trigger is considered; at most one.
    MainScheduler::Handle settling_;
    // Each removes one of the watchers watch() installed.
    std::vector<std::function<void()>> stopWatching;
};

}  // namespace orrery::hub
