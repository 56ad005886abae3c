#include "Orrery/model/BackupModel.h"

#include "Orrery/model/FileUrl.h"
#include "OrreryCore/texts/DriveCard.h"
#include "OrreryCore/destination/DriveMatch.h"
#include "OrreryCore/texts/WordsKey.h"
#include "drive-and-files/CatalogStore.h"
#include "drive-and-files/VolumeFacts.h"

#include <fmt/format.h>
#include <sys/stat.h>

// Choosing the destination, judging its drive, and the second drive.

namespace orrery {

namespace {

bool samePath(const std::optional<std::filesystem::path>& a, const std::optional<std::filesystem::path>& b) {
    if (!a || !b) return !a && !b;
    return a->string() == b->string();
}

std::string resolveLinks(const std::string& path) {
    std::error_code failed;
    auto resolved = std::filesystem::canonical(path, failed);
    return failed ? path : resolved.string();
}

larkspur::OpenAsk folderAsk() {
    return larkspur::OpenAsk{
        .folders = true, .multiple = false, .prompt = Words::key::driveChoose(), .canCreateFolders = true};
}

}  // namespace

void BackupModel::changeDestination(std::optional<Path> folder) {
    const std::optional<Path> old = destination_;
    setDestination(std::move(folder));
    adoptDestination(old);
}

void BackupModel::takeDestination(const Path& folder) {
    // The card must never claim a backup that the new folder does not hold.
    if (!destination_ || destination_->string() != folder.string()) setLastBackup(lastBackupIn(folder));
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
    auto& defaults = context_->defaults();
    if (destination_) {
        defaults.set("destination", destination_->string());
    } else {
        defaults.remove("destination");
    }
    if (samePath(destination_, old)) {
        refreshDrive();
        return;
    }
    // A source whose tick was refused for holding the old folder may hold no backup now.
    files_->forgetUntickedRefusals();
    // A drive that settles after mounting belonged to the old destination.
    settling.cancel();
    if (!progress_) {
        setReport(std::nullopt);
        checking_->forgetFinished();
    }
    setBackupBytes(std::nullopt);
    library_->showYears({});
    library_->showRecent({});
    setLastPlan(std::nullopt);
    libraryTask.cancel();
    libraryTask = {};
    refreshDrive();
    refreshPreview(true);
}

void BackupModel::refreshDrive() {
    if (!destination_) {
        setDriveName("");
        setDriveUse(std::nullopt);
        setDriveFree(std::nullopt);
        setFolderLine(std::nullopt);
        setFacts(Facts{});
        return;
    }
    const Path folder = *destination_;
    setFacts(loadFacts(folder));
    const auto verdict = exists(*services_.calls, folder) ? services_.driveFacts(folder) : std::nullopt;
    if (!verdict || !verdict->volumeName || !isOwnDrive(facts_.info, *verdict)) {
        // Unplugged, its volume cannot be read, or what lies at its place is not the drive
        // (the empty mount point an unmounted drive leaves): the drive is not connected,
        // and keeps the name it had, else one from the path.
        setDriveName(goneDriveName(folder));
        setDriveUse(std::nullopt);
        setDriveFree(std::nullopt);
        setFolderLine(std::nullopt);
        return;
    }
    rememberVolume(*verdict);
    setDriveName(*verdict->volumeName);
    DriveUse use = verdict->use;
    // The library's own folder is refused as a library package is, after cloud storage only.
    if (use != DriveUse::unusable(DriveUse::Reason::cloudFolder()) && sharesLibrary(folder))
        use = DriveUse::unusable(DriveUse::Reason::photosLibrary());
    if (use == DriveUse::usable()) {
        if (auto source = files_->sharedSource(folder)) use = DriveUse::unusable(DriveUse::Reason::fileSource(*source));
    }
    if (use == DriveUse::usable() && holdsOtherFiles(folder, facts_)) use = DriveUse::unusable(DriveUse::Reason::otherFiles());
    setDriveUse(use);
    setDriveFree(services_.freeSpace(folder));
    setDriveUnit(services_.allocationUnit(folder));
    const auto mount = services_.mountPath(folder);
    setFolderLine(DriveCard::folderName(folder.string(), mount ? std::optional(mount->string()) : std::nullopt,
                                        resolveLinks));
    setSameDisk(services_.onStartupDisk(folder));
}

bool BackupModel::isOwnDrive(const std::optional<BackupInfo>& info, const ModelServices::Verdict& verdict) const {
    // The backup the folder holds, else the one remembered for it.
    const auto id = info ? std::optional(info->id) : backupId(backupRef_);
    const auto known = id ? driveVolumes_.find(*id) : driveVolumes_.end();
    if (known == driveVolumes_.end()) return true;
    if (!info) return false;
    return !verdict.volumeId || verdict.volumeId->sameVolume(known->second.volume);
}

bool BackupModel::stillOwnDrive(const Path& folder) const {
    const auto verdict = exists(*services_.calls, folder) ? services_.driveFacts(folder) : std::nullopt;
    // A folder that is not there, or whose volume cannot be read, fails to open on its own.
    if (!verdict) return true;
    return isOwnDrive(VolumeFacts::info(folder.string(), *services_.calls), *verdict);
}

void BackupModel::rememberVolume(const ModelServices::Verdict& verdict) {
    if (!facts_.info || !verdict.volumeId || !verdict.volumeName) return;
    DriveVolume seen{.volume = *verdict.volumeId, .name = *verdict.volumeName};
    auto& known = driveVolumes_[facts_.info->id];
    if (known == seen) return;
    known = std::move(seen);
    saveDriveVolumes();
}

std::string BackupModel::goneDriveName(const Path& folder) const {
    const auto id = facts_.info ? std::optional(facts_.info->id) : backupId(backupRef_);
    if (const auto known = id ? driveVolumes_.find(*id) : driveVolumes_.end(); known != driveVolumes_.end())
        return known->second.name;
    std::string name = DriveSlot{.path = folder.string()}.name();
    // A folder at the top of the computer's own disk, or the disk itself.
    if (name.empty() || name == "/") return std::string(VolumeFacts::computerDisk);
    return name;
}

void BackupModel::claimFolder(const Path& folder) {
    if (activity() != Activity::idle) return;
    const auto info = VolumeFacts::info(folder.string(), *services_.calls);
    if (!info) {
        // The backup remembered for the folder was made on a drive that is not there: the
        // folder starts a new backup rather than pass for that one.
        if (backupRef_ && backupRef_->path == folder.string() && driveVolumes_.contains(backupRef_->id))
            rememberBackup(std::nullopt);
        return;
    }
    const auto known = driveVolumes_.find(info->id);
    if (known == driveVolumes_.end()) return;
    const auto verdict = exists(*services_.calls, folder) ? services_.driveFacts(folder) : std::nullopt;
    if (!verdict || !verdict->volumeId || verdict->volumeId->sameVolume(known->second.volume)) return;
    // The backup's record on another drive (a copy, a clone): that drive is the backup's
    // now, and the record files on it were written by this backup, whatever the hashes
    // remembered for the drive before.
    driveVolumes_.erase(known);
    saveDriveVolumes();
    const Path catalog = catalogForBackup(info->id);
    if (!exists(*services_.calls, catalog)) return;
    try {
        CatalogStore(catalog, false).forgetOwn();
    } catch (const std::exception& error) {
        logFailure("the record files of " + catalog.string() + " could not be forgotten: " + error.what());
    }
}

bool BackupModel::sharesLibrary(const Path& folder) const {
    return services_.library && VolumeFacts::sharesLibrary(folder.string(), services_.library->string());
}

LayoutKind BackupModel::layoutKind() const {
    if (facts_.info) return facts_.info->layout;
    if (facts_.layout) return *facts_.layout;
    return options_.layout;
}

bool BackupModel::hasBackupRecord() const { return facts_.info || facts_.catalog; }

DriveSlot BackupModel::makeSlot(const Path& folder) const {
    return DriveSlot{
        .path = folder.string(),
        .backupId = backupRef_ ? backupId(backupRef_) : std::nullopt,
        .lastDate = lastBackupDate(),
        .lastAdded = lastBackup_ ? std::optional(lastBackup_->added) : std::nullopt,
    };
}

bool BackupModel::otherDriveHere() const {
    if (!otherDrive_ || !exists(*services_.calls, otherDrive_->path)) return false;
    const auto verdict = services_.driveFacts(otherDrive_->path);
    return verdict && verdict->volumeName;
}

void BackupModel::chooseFolder() {
    const auto urls = services_.mac.openPanel(folderAsk());
    if (urls.empty()) return;
    if (auto folder = FileUrl::path(urls.front())) {
        claimFolder(*folder);
        takeDestination(*folder);
    }
}

void BackupModel::addSecondDrive() {
    const auto urls = services_.mac.openPanel(folderAsk());
    if (urls.empty()) return;
    if (auto folder = FileUrl::path(urls.front())) {
        claimFolder(*folder);
        switchDestination(*folder);
    }
}

void BackupModel::switchDestination(const Path& folder) {
    if (activity() != Activity::idle || otherDrive_ || !destination_) return;
    const DriveSlot mine = makeSlot(*destination_);
    if (folder.string() == mine.path) return;
    setOtherDrive(mine);
    if (const auto info = VolumeFacts::info(folder.string(), *services_.calls)) {
        rememberBackup(BackupRef{.path = folder.string(), .id = info->id});
    }
    takeDestination(folder);
}

void BackupModel::switchToOtherDrive() {
    if (activity() != Activity::idle || !otherDrive_ || !destination_) return;
    settling.cancel();
    const DriveSlot mine = makeSlot(*destination_);
    const DriveSlot other = *otherDrive_;
    scheduling_->release();
    setOtherDrive(mine);
    setLastBackup(other.lastDate ? std::optional(LastBackup{.date = *other.lastDate, .added = other.lastAdded.value_or(0)})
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

void BackupModel::openYearFolder(const YearBox& box) {
    if (!destination_) return;
    Path target = *destination_;
    if (!box.earlier) target /= box.year ? fmt::format("{:04d}", *box.year) : std::string(Layout::undated);
    if (!exists(*services_.calls, target)) target = *destination_;
    services_.mac.open(FileUrl::of(target));
}

}  // namespace orrery
