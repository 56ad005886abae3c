#include "Orrery/model/BackupModel.h"

#include "Orrery/model/FileUrl.h"
#include "OrreryCore/destination/DriveMatch.h"
#include "OrreryCore/texts/WordsKey.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/VolumeFacts.h"

// What a change of destination means beyond the drive: choosing a folder, claiming the
// backup it holds, the second drive, and a drive that comes back under another name.

namespace orrery {

namespace {

bool samePath(const std::optional<std::filesystem::path>& a, const std::optional<std::filesystem::path>& b) {
    if (!a || !b) return !a && !b;
    return a->string() == b->string();
}

larkspur::OpenAsk folderAsk() {
    return larkspur::OpenAsk{
        .folders = true, .multiple = false, .prompt = Words::key::driveChoose(), .canCreateFolders = true};
}

}  // namespace

void BackupModel::changeDestination(std::optional<Path> folder) {
    const std::optional<Path> old = drive_->destination();
    drive_->moveTo(std::move(folder));
    adoptDestination(old);
}

void BackupModel::takeDestination(const Path& folder) {
    // The card must never claim a backup that the new folder does not hold.
    const auto& destination = drive_->destination();
    if (!destination || destination->string() != folder.string()) drive_->setLastBackup(lastBackupIn(folder));
    changeDestination(folder);
}

std::optional<BackupModel::LastBackup> BackupModel::lastBackupIn(const Path& folder) const {
    const auto info = VolumeFacts::info(folder.string(), *services_.calls);
    if (!info) return std::nullopt;
    for (const HistoryEntry& entry : history_) {
        if (entry.backupId == info->id && !entry.stop) return LastBackup{.date = entry.date, .added = entry.copied};
    }
    return std::nullopt;
}

void BackupModel::adoptDestination(const std::optional<Path>& old) {
    if (samePath(drive_->destination(), old)) {
        drive_->refresh();
        return;
    }
    // A source whose tick was refused for holding the old folder may hold no backup now.
    files_->forgetUntickedRefusals();
    // A drive that settles after mounting belonged to the old destination.
    triggers_->cancelSettle();
    if (!photos_->progress()) {
        photos_->clearReport();
        checking_->forgetFinished();
    }
    drive_->showBackupBytes(std::nullopt);
    library_->showYears({});
    library_->showRecent({});
    photos_->showPlan(std::nullopt);
    libraryTask.cancel();
    libraryTask = {};
    drive_->refresh();
    refreshPreview(true);
}

void BackupModel::catalogTakenBack(const Path& folder) {
    if (!samePath(drive_->destination(), folder)) return;
    drive_->refresh();
    refreshPreview(true);
}

void BackupModel::claimFolder(const Path& folder) {
    if (rules_.activity() != Activity::idle) return;
    const auto info = VolumeFacts::info(folder.string(), *services_.calls);
    if (!info) {
        // The backup remembered for the folder was made on a drive that is not there: the
        // folder starts a new backup rather than pass for that one.
        if (backupRef_ && backupRef_->path == folder.string() && drive_->volumeOf(backupRef_->id))
            rememberBackup(std::nullopt);
        return;
    }
    // Another backup's record where this one was remembered: that backup is the folder's now.
    if (backupRef_ && backupRef_->path == folder.string() && backupRef_->id != info->id) {
        rememberBackup(BackupRef{.path = folder.string(), .id = info->id});
        drive_->setLastBackup(lastBackupIn(folder));
    }
    const DriveVolume* known = drive_->volumeOf(info->id);
    if (!known) return;
    const auto verdict = exists(*services_.calls, folder) ? services_.driveFacts(folder) : std::nullopt;
    if (!verdict || !verdict->volumeId || verdict->volumeId->sameVolume(known->volume)) return;
    // The backup's record on another drive (a copy, a clone): that drive is the backup's
    // now, and the record files on it were written by this backup, whatever the hashes
    // remembered for the drive before.
    drive_->forgetVolume(info->id);
    const Path catalog = catalogs_.forBackup(info->id);
    if (!exists(*services_.calls, catalog)) return;
    try {
        CatalogStore(catalog, false).forgetOwn();
    } catch (const std::exception& error) {
        logFailure("the record files of " + catalog.string() + " could not be forgotten: " + error.what());
    }
}

void BackupModel::chooseFolder() {
    const auto urls = services_.desktop.openPanel(folderAsk());
    if (urls.empty()) return;
    if (auto folder = FileUrl::path(urls.front())) {
        claimFolder(*folder);
        takeDestination(*folder);
    }
}

void BackupModel::addSecondDrive() {
    const auto urls = services_.desktop.openPanel(folderAsk());
    if (urls.empty()) return;
    if (auto folder = FileUrl::path(urls.front())) {
        claimFolder(*folder);
        switchDestination(*folder);
    }
}

void BackupModel::switchDestination(const Path& folder) {
    if (rules_.activity() != Activity::idle || drive_->otherDrive() || !drive_->destination()) return;
    const DriveSlot mine = drive_->slot();
    if (folder.string() == mine.path) return;
    drive_->setOtherDrive(mine);
    if (const auto info = VolumeFacts::info(folder.string(), *services_.calls)) {
        rememberBackup(BackupRef{.path = folder.string(), .id = info->id});
    }
    takeDestination(folder);
}

void BackupModel::switchToOtherDrive() {
    if (rules_.activity() != Activity::idle || !drive_->otherDrive() || !drive_->destination()) return;
    triggers_->cancelSettle();
    const DriveSlot mine = drive_->slot();
    const DriveSlot other = *drive_->otherDrive();
    scheduling_->release();
    drive_->setOtherDrive(mine);
    drive_->setLastBackup(other.lastDate
                              ? std::optional(LastBackup{.date = *other.lastDate, .added = other.lastAdded.value_or(0)})
                              : std::nullopt);
    if (other.backupId) {
        rememberBackup(BackupRef{.path = other.path, .id = *other.backupId});
    }
    changeDestination(Path(other.path));
}

std::optional<std::string> BackupModel::findBackup(const Path& saved, const std::string& id, const Path& volume) const {
    const auto mount = services_.mountPath(saved);
    const std::vector<std::string> candidates = mount && mount->string() == volume.string()
                                                    ? std::vector<std::string>{saved.string()}
                                                    : DriveMatch::candidates(saved.string(), volume.string());
    for (const std::string& candidate : candidates) {
        const auto info = VolumeFacts::info(candidate, *services_.calls);
        if (info && info->id == id) return candidate;
    }
    return std::nullopt;
}

}  // namespace orrery
