#include "Orrery/model/BackupModel.h"

#include "OrreryCore/catalog/History.h"

// The values the views read, computed from the published fields on every read.

namespace orrery {

BackupModel::Activity BackupModel::activity() const {
    if (progress_ || files_->filesRunning()) return Activity::backup;
    if (!checking_->isRunning()) return Activity::idle;
    return Activity::check;
}

bool BackupModel::isRunning() const {
    return progress_.has_value() || files_->filesRunning() || chainPending || checking_->isRunning();
}

BackupModel::Screen BackupModel::screen() const {
    if (progress_) return {Screen::Ready{}};
    if (!hasPhotosAccess()) return {Screen::NoAccess{library_->access()}};
    if (!destination_) return {Screen::NoDrive{}};
    if (!driveUse_) return {Screen::Ready{}};
    if (auto* unusable = std::get_if<DriveUse::Unusable>(&driveUse_->value)) {
        return {Screen::Unusable{driveName_, unusable->reason}};
    }
    return {Screen::Ready{}};
}

bool BackupModel::canBackUp() const {
    return screen() == Screen{Screen::Ready{}} && activity() == Activity::idle && !library_->missing() && driveUse_ &&
           std::holds_alternative<DriveUse::Usable>(driveUse_->value) && source_ && destination_;
}

std::optional<std::string> BackupModel::backupId(const std::optional<BackupRef>& ref) const {
    if (!ref || !destination_ || ref->path != destination_->string()) return std::nullopt;
    return ref->id;
}

std::vector<HistoryEntry> BackupModel::driveHistory() const {
    auto id = backupId(backupRef_);
    if (!id) id = renderBackupId;
    if (!id) return {};
    return History::entries(history_, id);
}

bool BackupModel::hasPhotosAccess() const {
    return library_->hasAccess();
}

}  // namespace orrery
