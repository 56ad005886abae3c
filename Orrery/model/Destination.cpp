#include "Orrery/model/Destination.h"

#include "LarkspurKit/UserDefaults.h"
#include "Orrery/model/FileUrl.h"
#include "Orrery/model/FilesRun.h"
#include "Orrery/model/LibraryFacts.h"
#include "Orrery/model/ModelValues.h"
#include "Orrery/model/Published.h"
#include "Orrery/model/StoredRecord.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/texts/DriveCard.h"
#include "drive-and-files/SystemCalls.h"
#include "drive-and-files/VolumeFacts.h"

#include <fmt/format.h>

#include <algorithm>

namespace orrery::hub {

namespace {

std::string resolveLinks(const std::string& path) {
    std::error_code failed;
    auto resolved = std::filesystem::canonical(path, failed);
    return failed ? path : resolved.string();
}

}  // namespace

Destination::Destination(Needs needs, QObject* parent) : QObject(parent), needs_(std::move(needs)) {
    auto& defaults = needs_.defaults;
    if (auto path = defaults.text("destination")) destination_ = Path(*path);
    lastBackup_ = storedRecord::read<LastBackup>(defaults, "lastBackup");
    volumes_ = storedRecord::read<std::map<std::string, DriveVolume>>(defaults, "driveVolumes")
                   .value_or(std::map<std::string, DriveVolume>{});
    otherDrive_ = storedRecord::read<DriveSlot>(defaults, "otherDrive");
    // A record that no longer reads is stored as none.
    storedRecord::write(defaults, "otherDrive", otherDrive_);
}

void Destination::setDestination(std::optional<Path> value) {
    publish(*this, destination_, std::move(value), &Destination::destinationChanged, needs_.assigned);
}
void Destination::setDriveName(std::string value) {
    publish(*this, driveName_, std::move(value), &Destination::driveNameChanged, needs_.assigned);
}
void Destination::setDriveUse(std::optional<DriveUse> value) {
    publish(*this, driveUse_, std::move(value), &Destination::driveUseChanged, needs_.assigned);
}
void Destination::setFacts(Facts value) {
    publish(*this, facts_, std::move(value), &Destination::factsChanged, needs_.assigned);
}
void Destination::setDriveFree(std::optional<int64_t> value) {
    publish(*this, driveFree_, value, &Destination::driveFreeChanged, needs_.assigned);
}
void Destination::setDriveUnit(int64_t value) {
    publish(*this, driveUnit_, value, &Destination::driveUnitChanged, needs_.assigned);
}
void Destination::setFolderLine(std::optional<std::string> value) {
    publish(*this, folderLine_, std::move(value), &Destination::folderLineChanged, needs_.assigned);
}
void Destination::setSameDisk(bool value) {
    publish(*this, sameDisk_, value, &Destination::sameDiskChanged, needs_.assigned);
}
void Destination::showBackupBytes(std::optional<int64_t> value) {
    publish(*this, backupBytes_, value, &Destination::backupBytesChanged, needs_.assigned);
}

void Destination::setLastBackup(std::optional<LastBackup> value) {
    publish(*this, lastBackup_, std::move(value), &Destination::lastBackupChanged, needs_.assigned);
    if (lastBackup_) {
        storedRecord::write(needs_.defaults, "lastBackup", lastBackup_);
    } else {
        needs_.defaults.remove("lastBackup");
    }
}

void Destination::setOtherDrive(std::optional<DriveSlot> value) {
    publish(*this, otherDrive_, std::move(value), &Destination::otherDriveChanged, needs_.assigned);
    storedRecord::write(needs_.defaults, "otherDrive", otherDrive_);
}

void Destination::forgetOtherDrive(const QVariant& value) {
    if (!qml::isNone(value)) return needs_.refused("otherDrive", "a window may only forget the second drive");
    setOtherDrive(std::nullopt);
}

void Destination::moveTo(std::optional<Path> folder) {
    setDestination(std::move(folder));
    if (destination_) {
        needs_.defaults.set("destination", destination_->string());
    } else {
        needs_.defaults.remove("destination");
    }
}

void Destination::refresh() {
    if (!destination_) {
        setDriveName("");
        setDriveUse(std::nullopt);
        setDriveFree(std::nullopt);
        setFolderLine(std::nullopt);
        setFacts(Facts{});
        return;
    }
    const Path folder = *destination_;
    ModelServices& services = needs_.services;
    setFacts(needs_.loadFacts(folder));
    const auto verdict = exists(*services.calls, folder) ? services.driveFacts(folder) : std::nullopt;
    // Unplugged, its volume cannot be read, or what lies at its place is not the drive (the
    // empty mount point an unmounted drive leaves).
    if (!verdict || !verdict->volumeName || !isOwnDrive(facts_.info, *verdict)) return showGone(folder);
    rememberVolume(*verdict);
    setDriveName(*verdict->volumeName);
    setDriveUse(judge(folder, verdict->use));
    setDriveFree(services.freeSpace(folder));
    setDriveUnit(services.allocationUnit(folder));
    const auto mount = services.mountPath(folder);
    setFolderLine(DriveCard::folderName(folder.string(), mount ? std::optional(mount->string()) : std::nullopt,
                                        resolveLinks));
    setSameDisk(services.onStartupDisk(folder));
}

void Destination::showGone(const Path& folder) {
    setDriveName(goneDriveName(folder));
    setDriveUse(std::nullopt);
    setDriveFree(std::nullopt);
    setFolderLine(std::nullopt);
}

DriveUse Destination::judge(const Path& folder, DriveUse use) const {
    // The library's own folder is refused as a library package is, after cloud storage only.
    if (use != DriveUse::unusable(DriveUse::Reason::cloudFolder()) && sharesLibrary(folder))
        return DriveUse::unusable(DriveUse::Reason::photosLibrary());
    if (use != DriveUse::usable()) return use;
    if (auto source = needs_.files.sharedSource(folder)) return DriveUse::unusable(DriveUse::Reason::fileSource(*source));
    if (needs_.holdsOtherFiles(folder, facts_)) return DriveUse::unusable(DriveUse::Reason::otherFiles());
    return use;
}

bool Destination::isOwnDrive(const std::optional<BackupInfo>& info, const Verdict& verdict) const {
    const auto remembered = needs_.rememberedId();
    // Another backup's record at the remembered place (another stick under the drive's
    // label, so at its mount point) is not this backup's drive, whether or not that backup
    // was seen before: taking it would write this backup there and adopt the other's record.
    if (info && remembered && info->id != *remembered) return false;
    // The backup the folder holds, else the one remembered for it.
    const auto id = info ? std::optional(info->id) : remembered;
    const DriveVolume* known = id ? volumeOf(*id) : nullptr;
    if (!known) return true;
    if (!info) return false;
    return !verdict.volumeId || verdict.volumeId->sameVolume(known->volume);
}

bool Destination::stillOwnDrive(const Path& folder) const {
    SystemCalls& calls = *needs_.services.calls;
    const auto verdict = exists(calls, folder) ? needs_.services.driveFacts(folder) : std::nullopt;
    // A folder that is not there, or whose volume cannot be read, fails to open on its own.
    if (!verdict) return true;
    return isOwnDrive(VolumeFacts::info(folder.string(), calls), *verdict);
}

bool Destination::sharesLibrary(const Path& folder) const {
    const auto& library = needs_.services.library;
    return library && VolumeFacts::sharesLibrary(folder.string(), library->string());
}

const DriveVolume* Destination::volumeOf(const std::string& id) const {
    const auto found = volumes_.find(id);
    return found == volumes_.end() ? nullptr : &found->second;
}

void Destination::forgetVolume(const std::string& id) {
    if (volumes_.erase(id) == 0) return;
    storedRecord::write(needs_.defaults, "driveVolumes", std::optional(volumes_));
}

void Destination::rememberVolume(const Verdict& verdict) {
    if (!facts_.info || !verdict.volumeId || !verdict.volumeName) return;
    DriveVolume seen{.volume = *verdict.volumeId, .name = *verdict.volumeName};
    auto& known = volumes_[facts_.info->id];
    if (known == seen) return;
    known = std::move(seen);
    storedRecord::write(needs_.defaults, "driveVolumes", std::optional(volumes_));
}

std::string Destination::goneDriveName(const Path& folder) const {
    // The remembered backup's drive is the one not connected, whatever record lies there now.
    auto id = needs_.rememberedId();
    if (!id && facts_.info) id = facts_.info->id;
    if (const DriveVolume* known = id ? volumeOf(*id) : nullptr) return known->name;
    std::string name = DriveSlot{.path = folder.string()}.name();
    // A folder at the top of the computer's own disk, or the disk itself.
    if (name.empty() || name == "/") return std::string(VolumeFacts::computerDisk);
    return name;
}

DriveSlot Destination::slot() const {
    return DriveSlot{
        .path = destination_->string(),
        .backupId = needs_.rememberedId(),
        .lastDate = lastBackupDate(),
        .lastAdded = lastBackup_ ? std::optional(lastBackup_->added) : std::nullopt,
    };
}

bool Destination::otherDriveHere() const {
    if (!otherDrive_ || !exists(*needs_.services.calls, otherDrive_->path)) return false;
    const auto verdict = needs_.services.driveFacts(otherDrive_->path);
    return verdict && verdict->volumeName;
}

void Destination::openYearFolder(const YearBox& box) {
    if (!destination_) return;
    Path target = *destination_;
    if (!box.earlier) target /= box.year ? fmt::format("{:04d}", *box.year) : std::string(Layout::undated);
    if (!exists(*needs_.services.calls, target)) target = *destination_;
    needs_.services.desktop.open(FileUrl::of(target));
}

void Destination::openYearFolder(const QVariant& box) {
    const QVariantMap fields = box.toMap();
    YearBox wanted;
    if (const QVariant year = fields.value("year"); year.isValid()) wanted.year = year.toLongLong();
    wanted.earlier = fields.value("earlier").toBool();
    // The folded box is made by the strip, so it is never among the library's years; it
    // opens the backup folder itself, whichever years it folds.
    if (wanted.earlier) return openYearFolder(wanted);
    const auto& years = needs_.library.years();
    const auto found = std::ranges::find_if(years, [&](const YearBox& each) { return each.key() == wanted.key(); });
    if (found == years.end()) return needs_.refused("openYearFolder", "no such year box: " + wanted.key());
    openYearFolder(*found);
}

void Destination::openBackupFolder() {
    if (destination_) needs_.services.desktop.open(FileUrl::of(*destination_));
}

QVariant Destination::destinationValue() const { return qml::toQml(destination_); }
QVariant Destination::driveUseValue() const { return qml::toQml(driveUse_); }
QVariant Destination::factsValue() const { return qml::toQml(facts_); }
QVariant Destination::driveFreeValue() const { return qml::toQml(driveFree_); }
QVariant Destination::folderLineValue() const { return qml::toQml(folderLine_); }
QVariant Destination::backupBytesValue() const { return qml::toQml(backupBytes_); }
QVariant Destination::lastBackupValue() const { return qml::toQml(lastBackup_); }
QVariant Destination::otherDriveValue() const { return qml::toQml(otherDrive_); }

}  // namespace orrery::hub
