#include "Orrery/model/BackupModel.h"

#include "Orrery/model/CatalogFailure.h"
#include "OrreryCore/texts/NoticePlan.h"

#include <exception>

// What Check My Backup reads of the model and what its end means for the rest of the
// application; the check itself is its concern's (Checking.h).

namespace orrery {

bool BackupModel::canCheck() const {
    if (activity() != Activity::idle) return false;
    if (!facts_.info || !facts_.catalog) return false;
    if (!driveUse_) return false;
    if (std::holds_alternative<DriveUse::Usable>(driveUse_->value)) return true;
    const auto* unusable = std::get_if<DriveUse::Unusable>(&driveUse_->value);
    return unusable && unusable->reason == DriveUse::Reason::readOnly();
}

std::optional<hub::Check::Inputs> BackupModel::checkInputs() {
    if (!destination_ || !facts_.info || !facts_.catalog) return std::nullopt;
    // A check of whatever lies at the drive's place would find every copy missing.
    if (!stillOwnDrive(*destination_)) {
        logFailure("Check My Backup: " + destination_->string() + " is not the drive its backup is on");
        refreshDrive();
        return std::nullopt;
    }
    try {
        auto writer = services_.makeDrive(*destination_);
        if (!writer) return std::nullopt;
        return hub::Check::Inputs{.reader = std::move(writer), .catalog = *facts_.catalog};
    } catch (...) {
        logFailure("Check My Backup: " + driveFailure(*destination_, std::current_exception(), *services_.calls));
        return std::nullopt;
    }
}

void BackupModel::checkEnded(const BackupCheck::Report& report, bool returned) {
    const int64_t looks = hub::Check::looks(report);
    if (!report.stopped) {
        if (const auto current = backupId(backupRef_)) notices_->postNotice(NoticePlan::checkNotice(looks, *current));
    }
    if (returned && looks >= 1) refreshPreview(true);
    services_.announce(foot(true).line);
    if (onRunEnd) onRunEnd();
}

}  // namespace orrery
