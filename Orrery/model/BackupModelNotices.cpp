#include "Orrery/model/BackupModel.h"

#include "OrreryCore/texts/NoticePlan.h"

namespace orrery {

void BackupModel::checkStaleBackup() {
    auto last = lastBackup_ ? std::optional(lastBackup_->date) : std::nullopt;
    notices_->postNotice(NoticePlan::staleNotice(last, services_.clock.now()));
}

}  // namespace orrery
