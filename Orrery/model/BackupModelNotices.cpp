/*
 * Posts what NoticePlan makes of the last backup's date and the present time.
 */
#include "Orrery/model/BackupModel.h"

#include "OrreryCore/texts/NoticePlan.h"

namespace orrery {

void BackupModel::checkStaleBackup() {
    notices_->postNotice(NoticePlan::staleNotice(drive_->lastBackupDate(), services_.clock.now()));
}

}  // namespace orrery
