#include "Orrery/model/BackupModel.h"

#include "Orrery/runtime/Weakly.h"

// What the hub does for the triggers (hub::Triggers: Triggers.h): their start and the drive
// that leaves.

namespace orrery {

void BackupModel::start() {
    triggers_->watch();
    notices_->refreshNoticesRefused();
    files_->loadPulledLedger();
    services_.scheduler->after(2.0, weakly(this, &BackupModel::checkStaleBackup));
    triggers_->armSchedule();
}

void BackupModel::driveLeaving() {
    if (photos_->progress()) ejectPressed = true;
    // Requests only: each run ends by itself.
    files_->stop();
    if (driver) driver->stop(StopReason::driveLeft());
    if (checking_->isRunning()) checking_->stop();
}

}  // namespace orrery
