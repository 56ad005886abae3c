/*
 * Derives what is running, which screen applies and whether a backup may start from the concerns'
 * current state. canBackUp builds on screen and activity, and driveHistory on backupId, so
 * changing a helper changes its callers.
 */
#include "Orrery/model/BackupModel.h"

#include "OrreryCore/catalog/History.h"

// The values the views read, computed from the published fields on every read.

namespace orrery {

BackupModel::Activity BackupModel::activity() const {
    if (photos_->progress() || files_->filesRunning()) return Activity::backup;
    if (!checking_->isRunning()) return Activity::idle;
    return Activity::check;
}

bool BackupModel::isRunning() const {
    // A pending chained run counts here but not in activity(), which can say idle while this is
    // true.
    return photos_->progress().has_value() || files_->filesRunning() || chainPending || checking_->isRunning();
}

BackupModel::Screen BackupModel::screen() const {
    // Tested first, so a photos run keeps Ready even if access or the drive goes.
    if (photos_->progress()) return {Screen::Ready{}};
    if (!hasPhotosAccess()) return {Screen::NoAccess{library_->access()}};
    if (!drive_->destination()) return {Screen::NoDrive{}};
    if (!drive_->driveUse()) return {Screen::Ready{}};
    if (auto* unusable = std::get_if<DriveUse::Unusable>(&drive_->driveUse()->value)) {
        return {Screen::Unusable{drive_->driveName(), unusable->reason}};
    }
    return {Screen::Ready{}};
}

bool BackupModel::canBackUp() const {
    // Ready also covers a drive use not yet known, so the use is tested again here.
    return screen() == Screen{Screen::Ready{}} && activity() == Activity::idle && !library_->missing() && drive_->driveUse() &&
           std::holds_alternative<DriveUse::Usable>(drive_->driveUse()->value) && source_ && drive_->destination();
}

std::optional<std::string> BackupModel::backupId(const std::optional<BackupRef>& ref) const {
    // An id counts only while its path is still the destination's.
    if (!ref || !drive_->destination() || ref->path != drive_->destination()->string()) return std::nullopt;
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
