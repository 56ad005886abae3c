#include "Orrery/model/BackupModel.h"

#include "Orrery/runtime/LiveWorkers.h"
#include "OrreryCore/texts/NoticePlan.h"

// What the end of Check My Backup means for the rest of the application; the check and
// what it reads are its concern's (Checking.h).

namespace orrery {

void BackupModel::checkEnded(const BackupCheck::Report& report, bool returned) {
    const int64_t looks = hub::Checking::looks(report);
    if (!report.stopped) {
        if (const auto current = drive_->backupId()) notices_->postNotice(NoticePlan::checkNotice(looks, *current));
    }
    if (returned && looks >= 1) refreshPreview(true);
    LiveWorkers::giveBackMemory();
    services_.windows->announce(rules_.foot(true).line);
    if (onRunEnd) onRunEnd();
}

}  // namespace orrery
