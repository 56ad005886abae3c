#include "Orrery/model/BackupModel.h"

#include "Orrery/model/CatalogFailure.h"
#include "OrreryCore/texts/NoticePlan.h"

#include <exception>

// What Check My Backup reads of the model and what its end means for the rest of the
// application; the check itself is its concern's (Checking.h).

namespace orrery {

std::optional<hub::Checking::Inputs> BackupModel::checkInputs() {
    if (!drive_->destination() || !drive_->facts().info || !drive_->facts().catalog) return std::nullopt;
    // A check of whatever lies at the drive's place would find every copy missing.
    if (!drive_->stillOwnDrive(*drive_->destination())) {
        logFailure("Check My Backup: " + drive_->destination()->string() + " is not the drive its backup is on");
        drive_->refresh();
        return std::nullopt;
    }
    try {
        auto writer = services_.makeDrive(*drive_->destination());
        if (!writer) return std::nullopt;
        return hub::Checking::Inputs{.reader = std::move(writer), .catalog = *drive_->facts().catalog};
    } catch (...) {
        logFailure("Check My Backup: " + driveFailure(*drive_->destination(), std::current_exception(), *services_.calls));
        return std::nullopt;
    }
}

void BackupModel::checkEnded(const BackupCheck::Report& report, bool returned) {
    const int64_t looks = hub::Checking::looks(report);
    if (!report.stopped) {
        if (const auto current = drive_->rememberedId()) notices_->postNotice(NoticePlan::checkNotice(looks, *current));
    }
    if (returned && looks >= 1) refreshPreview(true);
    services_.announce(rules_.foot(true).line);
    if (onRunEnd) onRunEnd();
}

}  // namespace orrery
