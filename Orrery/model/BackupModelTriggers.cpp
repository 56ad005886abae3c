#include "Orrery/model/BackupModel.h"

#include "Orrery/runtime/Weakly.h"

// What the hub does for the triggers (hub::Triggers: Triggers.h): their start.

namespace orrery {

void BackupModel::start() {
    triggers_->watch();
    notices_->refreshNoticesRefused();
    files_->loadPulledLedger();
    services_.scheduler->after(2.0, weakly(triggers_, &hub::Triggers::checkStaleBackup));
    triggers_->armSchedule();
}

}  // namespace orrery
