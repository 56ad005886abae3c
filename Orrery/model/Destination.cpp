#include "Orrery/model/Destination.h"
#include "Orrery/model/ModelFacts.h"

#include "LarkspurKit/UserDefaults.h"
#include "Orrery/model/FileUrl.h"
#include "Orrery/model/FilesRun.h"
#include "Orrery/model/LibraryFacts.h"
#include "Orrery/model/LocalCatalogs.h"
#include "Orrery/model/ModelValues.h"
#include "Orrery/model/Published.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/runtime/Weakly.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "OrreryCore/destination/DriveMatch.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/texts/DriveCard.h"
#include "drive-and-files/SystemCalls.h"
#include "drive-and-files/VolumeFacts.h"

#include <fmt/format.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace orrery::hub {

namespace {

std::string resolveLinks(const std::string& path) {
    std::error_code failed;
    auto resolved = std::filesystem::canonical(path, failed);
    return failed ? path : resolved.string();
}

bool samePath(const std::optional<std::filesystem::path>& a, const std::optional<std::filesystem::path>& b) {
    if (!a || !b) return !a && !b;
    return a->string() == b->string();
}

}  // namespace

struct Destination::Seen {
    // What the drive card says of a connected drive's room and place.
    struct Room {
        std::optional<int64_t> free;
        int64_t unit = 1;
        std::optional<std::string> folderLine;
        bool sameDisk = false;
    };

    std::optional<BackupInfo> info;
    // Why a record that is there could not be taken.
    std::optional<std::string> unreadable;
    // The folder is not there, but the disk it lies on is.
    bool folderMissing = false;
    // The drive holds its catalog's copy.
    bool driveCatalog = false;
    std::optional<Verdict> verdict;
    // Read only of a folder whose volume was.
    std::optional<Room> room;
    bool sharesLibrary = false;
    // The folder, holding no backup record, holds files that are no backup's.
    bool otherFiles = false;
    // The ticked file source whose folder holds the folder, or lies in it.
    std::optional<std::string> sharedSource;
    // The folder's real path (links resolved).
    std::optional<Path> real;
    // The second drive's folder is there, on a volume that can be read.
    bool otherHere = false;
};

namespace {

// Where Linux mounts the drives that come and go: a folder below them that is gone may have
// left with its drive.
bool belowDriveMounts(const std::filesystem::path& folder) {
    for (const std::filesystem::path top : {"/media", "/run/media", "/mnt"}) {
        const auto [end, rest] = std::ranges::mismatch(top, folder);
        if (end == top.end()) return true;
    }
    return false;
}

// Whether `folder`, which is not there, is missing from a disk that is: its nearest folder
// that is there lies on the volume the backup was last seen on (`known`), or, for a backup
// not seen yet, on the computer's own disk outside the places drives are mounted. A drive
// that was unplugged leaves its place on another volume, or below those places.
bool missingFromDiskThere(SystemCalls& calls, Disks& disks, const std::filesystem::path& folder,
                          const std::optional<VolumeFacts::Identity>& known) {
    std::filesystem::path nearest = folder.parent_path();
    while (!nearest.empty() && nearest != nearest.root_path() && !exists(calls, nearest)) nearest = nearest.parent_path();
    if (nearest.empty()) return false;
    if (known) {
        const auto volume = disks.volumeOf(nearest);
        return volume && volume->sameVolume(*known);
    }
    return !belowDriveMounts(folder) && disks.onStartupDisk(nearest);
}

std::optional<Disks::Verdict> verdictAt(SystemCalls& calls, Disks& disks, const std::filesystem::path& folder) {
    return exists(calls, folder) ? disks.verdict(folder) : std::nullopt;
}

// Why `path` is no folder (an errno), 0 when it is one.
int notFolder(SystemCalls& calls, const std::filesystem::path& path) {
    struct ::stat status {};
    if (calls.stat(path.string(), status) != 0) return errno != 0 ? errno : ENOENT;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

Destination::Destination(Needs needs, QObject* parent)
    : QObject(parent),
      needs_(std::move(needs)),
      look_(needs_.services, [this] { updateQuiet(); }),
      // An open that did not answer came back: the drive is looked at again, and answers
      // when that look does.
      opens_(needs_.services, [this] { refresh(); }) {
    auto& defaults = needs_.defaults;
    if (auto path = defaults.text("destination")) destination_ = Path(*path);
    lastBackup_ = storedRecord::read<LastBackup>(defaults, "lastBackup");
    backupRef_ = storedRecord::read<BackupRef>(defaults, "backup");
    volumes_ = storedRecord::read<std::map<std::string, DriveVolume>>(defaults, "driveVolumes")
                   .value_or(std::map<std::string, DriveVolume>{});
    otherDrive_ = storedRecord::read<DriveSlot>(defaults, "otherDrive");
    for (std::string& id : defaults.texts("takenOver").value_or(std::vector<std::string>{})) takenOver_.insert(std::move(id));
    // A record that no longer reads is stored as none.
    saveOtherDrive();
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
    saveOtherDrive();
    // Whether it is plugged in is the next look's to say.
    otherHere_ = false;
    if (otherDrive_) refresh();
}

void Destination::saveOtherDrive() { storedRecord::write(needs_.defaults, "otherDrive", otherDrive_); }

void Destination::setBackupRef(std::optional<BackupRef> value) {
    backupRef_ = std::move(value);
    needs_.assigned.tell();
}

void Destination::rememberBackup(std::optional<BackupRef> ref) {
    setBackupRef(std::move(ref));
    saveBackupRef();
}

void Destination::saveBackupRef() { storedRecord::write(needs_.defaults, "backup", backupRef_); }

std::optional<std::string> Destination::rememberedId() const { return rememberedFor(backupRef_, destination_); }

std::optional<std::string> Destination::backupId() const { return backupOf(backupRef_, destination_, facts_); }

void Destination::fill(ModelFacts& facts) const {
    facts.destination = &destination_;
    facts.driveName = &driveName_;
    facts.driveUse = &driveUse_;
    facts.driveQuiet = &quiet_;
    facts.driveThere = &there_;
    facts.facts = &facts_;
    facts.driveFree = &driveFree_;
    facts.driveUnit = &driveUnit_;
    facts.folderLine = &folderLine_;
    facts.sameDisk = &sameDisk_;
    facts.backupBytes = &backupBytes_;
    facts.lastBackup = &lastBackup_;
    facts.otherDrive = &otherDrive_;
    facts.backupRef = &backupRef_;
    facts.otherDriveHere = [this] { return otherDriveHere(); };
}

void Destination::forgetOtherDrive(const QVariant& value) {
    if (!qml::isNone(value)) return needs_.log.refused("otherDrive", "a window may only forget the second drive");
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

void Destination::changeDestination(std::optional<Path> folder) {
    // The record is read with the rest of the drive, on the look's worker.
    changeDestination(std::move(folder), std::nullopt);
}

void Destination::changeDestination(std::optional<Path> folder, std::optional<std::optional<BackupInfo>> record) {
    const std::optional<Path> old = destination_;
    moveTo(std::move(folder));
    adoptDestination(old, std::move(record));
}

void Destination::adoptRestored() {
    updateQuiet();
    refresh();
}

void Destination::adoptDestination(const std::optional<Path>& old, std::optional<std::optional<BackupInfo>> record) {
    if (samePath(destination_, old)) return lookAt(std::move(record));
    showBackupBytes(std::nullopt);
    lookAt(std::move(record));
    // What belonged to the old folder goes once the new one's drive has been read.
    look_.whenLooked([this] { needs_.moved(); });
}

void Destination::lookAtChoice(std::vector<Path> folders, Chosen then) {
    // A newer choice: the one out is not taken, whatever it finds.
    endChoice(Choice::Heard::dropped);
    const ModelServices& services = needs_.services;
    const uint64_t serial = ++choices_;
    choosing_ = Choosing{
        .serial = serial, .then = std::move(then), .first = folders.front(), .destination = destination_};
    choosing_->silence = services.scheduler->after(services.silentAfter, weakly(this, [serial](Destination& drive) {
        if (drive.choosing_ && drive.choosing_->serial == serial) drive.endChoice(Choice::Heard::silent);
    }));
    auto look = needs_.services.lookWorkers()->start(
        [folders = std::move(folders), calls = services.calls, disks = services.disks,
         libraryReal = needs_.library.realPlace(), sharedSource = needs_.files.sharedSourceLook()](std::stop_token) {
            Choice seen{.folder = folders.front()};
            for (const Path& folder : folders) {
                const int why = notFolder(*calls, folder);
                if (folder == folders.front()) seen.notFolder = why;
                if (why != 0) continue;
                seen.folder = folder;
                seen.notFolder = 0;
                break;
            }
            if (seen.notFolder != 0) return seen;
            seen.info = VolumeFacts::info(seen.folder.string(), *calls);
            seen.verdict = verdictAt(*calls, *disks, seen.folder);
            // The library as its own look found it: its disk is not read here.
            seen.sharesLibrary =
                libraryReal && VolumeFacts::sharesLibraryReal(VolumeFacts::realFolder(seen.folder.string()), *libraryReal);
            seen.sharedSource = sharedSource(seen.folder);
            return seen;
        },
        weakly(this, [serial](Destination& drive, Choice seen) { drive.chosen(serial, std::move(seen)); }));
    // Workers that answer at once have answered already.
    if (choosing_ && choosing_->serial == serial) choosing_->look = std::move(look);
}

void Destination::chosen(uint64_t serial, Choice seen) {
    if (!choosing_ || choosing_->serial != serial) return;
    // The destination moved while the folder was read: what the user chose it over is gone.
    if (!samePath(choosing_->destination, destination_)) return endChoice(Choice::Heard::dropped);
    Choosing out = std::move(*choosing_);
    choosing_.reset();
    out.silence.cancel();
    out.then(seen);
}

void Destination::endChoice(Choice::Heard heard) {
    if (!choosing_) return;
    Choosing out = std::move(*choosing_);
    choosing_.reset();
    out.look.cancel();
    out.silence.cancel();
    if (heard == Choice::Heard::silent)
        needs_.log.failed(out.first.string() + " has not answered for " +
                          fmt::format("{:g}", needs_.services.silentAfter) + " seconds: it is not taken");
    out.then(Choice{.heard = heard, .folder = out.first});
}

void Destination::chooseFolder(const Choice& choice) {
    claimFolder(choice);
    takeDestination(choice);
}

void Destination::takeDestination(const Choice& choice) { takeDestination(choice.folder, choice.info); }

void Destination::takeDestination(const Path& folder, const std::optional<BackupInfo>& info) {
    // The card must never claim a backup that the new folder does not hold.
    if (!destination_ || destination_->string() != folder.string()) setLastBackup(lastBackupOf(info));
    changeDestination(folder, std::make_optional(info));
}

std::optional<LastBackup> Destination::lastBackupOf(const std::optional<BackupInfo>& info) const {
    if (!info) return std::nullopt;
    // Kept as the run left it: its count holds the files of the stopped runs it carried on.
    if (auto kept = needs_.keptLastBackup ? needs_.keptLastBackup(info->id) : std::nullopt) return kept;
    for (const HistoryEntry& entry : needs_.history) {
        if (entry.backupId == info->id && !entry.stop) return LastBackup{.date = entry.date, .added = entry.copied};
    }
    return std::nullopt;
}

void Destination::claimFolder(const Choice& choice) {
    const Path& folder = choice.folder;
    const std::optional<BackupInfo>& info = choice.info;
    if (!info) {
        // The backup remembered for the folder was made on a drive that is not there: the
        // folder starts a new backup rather than pass for that one.
        if (backupRef_ && backupRef_->path == folder.string() && volumeOf(backupRef_->id)) rememberBackup(std::nullopt);
        return;
    }
    // Chosen again after another library's backup took it over: this library's backup
    // takes it back, and the record files there are its own to write.
    if (takenOver_.erase(info->id) == 1) {
        saveTakenOver();
        needs_.catalogs.forgetOwnRecords(info->id);
    }
    // Another backup's record where this one was remembered: that backup is the folder's now.
    if (backupRef_ && backupRef_->path == folder.string() && backupRef_->id != info->id) {
        rememberBackup(BackupRef{.path = folder.string(), .id = info->id});
        setLastBackup(lastBackupOf(info));
    }
    const DriveVolume* known = volumeOf(info->id);
    if (!known) return;
    const auto& verdict = choice.verdict;
    if (!verdict || !verdict->volumeId || verdict->volumeId->sameVolume(known->volume)) return;
    // The backup's record on another drive (a copy, a clone): that drive is the backup's
    // now, and the record files on it were written by this backup, whatever the hashes
    // remembered for the drive before.
    forgetVolume(info->id);
    needs_.catalogs.forgetOwnRecords(info->id);
}

void Destination::addSecondDrive(const Choice& choice) {
    claimFolder(choice);
    switchDestination(choice.folder, choice.info);
}

void Destination::switchDestination(const Path& folder) {
    lookAtChoice({folder}, [this](const Choice& choice) {
        if (choice.heard == Choice::Heard::found) switchDestination(choice.folder, choice.info);
    });
}

void Destination::switchDestination(const Path& folder, const std::optional<BackupInfo>& info) {
    if (otherDrive_ || !destination_) return;
    const DriveSlot mine = makeSlot();
    if (folder.string() == mine.path) return;
    setOtherDrive(mine);
    if (info) rememberBackup(BackupRef{.path = folder.string(), .id = info->id});
    takeDestination(folder, info);
}

void Destination::switchToOtherDrive() {
    if (!otherDrive_ || !destination_) return;
    const DriveSlot mine = makeSlot();
    const DriveSlot other = *otherDrive_;
    setOtherDrive(mine);
    setLastBackup(other.lastDate
                      ? std::optional(LastBackup{.date = *other.lastDate, .added = other.lastAdded.value_or(0)})
                      : std::nullopt);
    if (other.backupId) rememberBackup(BackupRef{.path = other.path, .id = *other.backupId});
    changeDestination(Path(other.path));
}

void Destination::findBackup(const Path& saved, const std::string& id, const Path& volume,
                             std::function<void(const std::optional<std::string>&)> found) {
    needs_.services.lookWorkers()->start(
        [calls = needs_.services.calls, disks = needs_.services.disks, saved, id,
         volume](std::stop_token) -> std::optional<std::string> {
            const auto mount = disks->mountPath(saved);
            const std::vector<std::string> candidates = mount && mount->string() == volume.string()
                                                            ? std::vector<std::string>{saved.string()}
                                                            : DriveMatch::candidates(saved.string(), volume.string());
            for (const std::string& candidate : candidates) {
                const auto info = VolumeFacts::info(candidate, *calls);
                if (info && info->id == id) return candidate;
            }
            return std::nullopt;
        },
        weakly(this, [made = destination_, found = std::move(found)](Destination& drive,
                                                                      const std::optional<std::string>& at) {
            // Found for a destination that has moved since: the finding is old.
            if (samePath(made, drive.destination_)) found(at);
        }));
}

void Destination::followBackup(const Path& folder, const std::string& id) {
    changeDestination(folder);
    rememberBackup(BackupRef{.path = folder.string(), .id = id});
}

void Destination::refresh() { lookAt(std::nullopt); }

Destination::Path Destination::realFolder() const {
    if (!destination_) return {};
    if (lookedAt_ && lookedReal_ && lookedAt_->string() == destination_->string()) return *lookedReal_;
    return VolumeFacts::folderAsWritten(*destination_);
}

void Destination::lookAt(std::optional<std::optional<BackupInfo>> record) {
    if (!destination_) {
        lookedAt_.reset();
        setThere(std::nullopt);
        setDriveName("");
        setDriveUse(std::nullopt);
        setDriveFree(std::nullopt);
        setFolderLine(std::nullopt);
        setFacts(Facts{});
        otherHere_ = false;
        return updateQuiet();
    }
    const Path folder = *destination_;
    const auto remembered = rememberedId();
    const ModelServices& services = needs_.services;
    const std::optional<Path> other = otherDrive_ ? std::optional(Path(otherDrive_->path)) : std::nullopt;
    const DriveVolume* known = remembered ? volumeOf(*remembered) : nullptr;
    look_.look([this, folder, other, record, known = known ? std::optional(known->volume) : std::nullopt, otherFiles = needs_.catalogs.holdsOtherFiles(folder, remembered),
                sharedSource = needs_.files.sharedSourceLook(folder),
                libraryReal = needs_.library.realPlace(),
                calls = services.calls, disks = services.disks]() -> DiskLook::Apply {
        Seen seen;
        // The record the caller has just read is not read again.
        if (record) {
            seen.info = *record;
        } else {
            auto read = VolumeFacts::record(folder.string(), *calls);
            seen.info = std::move(read.info);
            seen.unreadable = std::move(read.unreadable);
        }
        seen.driveCatalog = seen.info && exists(*calls, folder / std::string(BackupFiles::catalog));
        seen.verdict = verdictAt(*calls, *disks, folder);
        if (!exists(*calls, folder)) seen.folderMissing = missingFromDiskThere(*calls, *disks, folder, known);
        if (seen.verdict && seen.verdict->volumeName) {
            const auto mount = disks->mountPath(folder);
            seen.room = Seen::Room{
                .free = disks->freeSpace(folder),
                .unit = disks->allocationUnit(folder),
                .folderLine = DriveCard::folderName(
                    folder.string(), mount ? std::optional(mount->string()) : std::nullopt, resolveLinks),
                .sameDisk = disks->onStartupDisk(folder),
            };
            // The library as its own look found it: a library whose disk stalls holds its own
            // look, not the drive's.
            seen.real = VolumeFacts::realFolder(folder.string());
            seen.sharesLibrary = libraryReal && VolumeFacts::sharesLibraryReal(*seen.real, *libraryReal);
            if (!seen.info) seen.otherFiles = otherFiles();
            seen.sharedSource = sharedSource();
        }
        if (other) {
            const auto verdict = verdictAt(*calls, *disks, *other);
            seen.otherHere = verdict && verdict->volumeName;
        }
        // Applied on the main thread, where the look (a member) is still this concern's.
        return [this, folder, seen = std::move(seen)]() mutable { apply(folder, std::move(seen)); };
    });
    updateQuiet();
}

void Destination::apply(const Path& folder, Seen seen) {
    // The destination moved since: the look at the new folder follows.
    if (!destination_ || destination_->string() != folder.string()) return;
    // The drive answers a look, but its writer's open still has not come back: it is not
    // answering yet.
    if (!opens_.silent(folder)) openSilent_.reset();
    lookedAt_ = folder;
    lookedInfo_ = seen.info;
    lookedVerdict_ = seen.verdict;
    lookedReal_ = seen.real;
    otherHere_ = seen.otherHere;
    setFacts(needs_.catalogs.loadFacts(folder, seen.info, rememberedId(), seen.driveCatalog));
    noteUnreadable(folder, seen.unreadable);
    if (openSilent()) return updateQuiet();
    // Unplugged, its volume cannot be read, or what lies at its place is not the drive (the
    // empty mount point an unmounted drive leaves).
    if (!seen.verdict || !seen.verdict->volumeName || !seen.room || !isOwnDrive(facts_.info, *seen.verdict)) {
        // Said only where it is so: a record that cannot be read on a mounted drive, a
        // folder gone from a disk that is there; else the drive is gone.
        if (seen.unreadable && seen.verdict && seen.verdict->volumeName)
            setThere(DriveThere{.kind = DriveThere::Kind::recordUnreadable, .why = *seen.unreadable});
        else if (seen.folderMissing)
            setThere(DriveThere{.kind = DriveThere::Kind::folderMissing});
        else
            setThere(std::nullopt);
        updateQuiet();
        return showGone(folder);
    }
    setThere(std::nullopt);
    updateQuiet();
    const DriveUse use = judge(seen);
    rememberVolume(*seen.verdict);
    setDriveName(*seen.verdict->volumeName);
    setDriveUse(use);
    setDriveFree(seen.room->free);
    setDriveUnit(seen.room->unit);
    setFolderLine(seen.room->folderLine);
    setSameDisk(seen.room->sameDisk);
}

void Destination::openWriter(const Path& folder, std::function<void(DriveOpen::Opened)> then) {
    opens_.open(folder, [this, folder, then = std::move(then)](DriveOpen::Opened opened) {
        // Told as a look that has not answered is told, and the work refused for it.
        if (opened.silent) {
            openSilent_ = folder;
            updateQuiet();
        }
        then(std::move(opened));
    });
}

bool Destination::openSilent() const {
    return destination_ && openSilent_ && openSilent_->string() == destination_->string();
}

void Destination::updateQuiet() {
    std::optional<Quiet> quiet;
    if (destination_ && (look_.silent() || openSilent())) {
        quiet = Quiet::notAnswering;
    } else if (destination_ && (!lookedAt_ || lookedAt_->string() != destination_->string())) {
        quiet = Quiet::reading;
    }
    if (quiet == Quiet::notAnswering && !std::exchange(silenceLogged_, true))
        needs_.log.failed("the drive at " + destination_->string() + " has not answered for " +
                          fmt::format("{:g}", needs_.services.silentAfter) +
                          " seconds: nothing is written to it until it answers");
    if (quiet != Quiet::notAnswering) silenceLogged_ = false;
    // A drive that stops answering shows nothing of what was read of it, and a folder not
    // read yet nothing of the folder before.
    if (quiet && destination_) showGone(*destination_);
    if (quiet == Quiet::reading) setFacts(Facts{});
    publish(*this, quiet_, quiet, &Destination::driveQuietChanged, needs_.assigned);
}

void Destination::noteUnreadable(const Path& folder, const std::optional<std::string>& why) {
    if (!why) {
        unreadableLogged_.erase(folder.string());
        return;
    }
    std::string& logged = unreadableLogged_[folder.string()];
    if (logged == *why) return;
    logged = *why;
    needs_.log.failed("the backup record in " + folder.string() +
                      " is unreadable, and the folder is taken as holding none: " + *why);
}

void Destination::setThere(std::optional<DriveThere> value) {
    // Told through the drive's use, which says it: only a change is news.
    if (there_ == value) return;
    publish(*this, there_, std::move(value), &Destination::driveUseChanged, needs_.assigned);
}

void Destination::showGone(const Path& folder) {
    setDriveName(goneDriveName(folder));
    setDriveUse(std::nullopt);
    setDriveFree(std::nullopt);
    setFolderLine(std::nullopt);
}

DriveUse Destination::judge(const Seen& seen) const {
    const DriveUse use = seen.verdict->use;
    // The library's own folder is refused as a library package is, after cloud storage only.
    if (use != DriveUse::unusable(DriveUse::Reason::cloudFolder()) && seen.sharesLibrary)
        return DriveUse::unusable(DriveUse::Reason::photosLibrary());
    if (use != DriveUse::usable()) return use;
    if (seen.sharedSource) return DriveUse::unusable(DriveUse::Reason::fileSource(*seen.sharedSource));
    if (facts_.info && takenOver_.contains(facts_.info->id)) return DriveUse::unusable(DriveUse::Reason::otherLibrary());
    if (!facts_.info && seen.otherFiles) return DriveUse::unusable(DriveUse::Reason::otherFiles());
    return use;
}

bool Destination::isOwnDrive(const std::optional<BackupInfo>& info, const Verdict& verdict) const {
    const auto remembered = rememberedId();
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
    // Nothing is written to a drive that does not answer, nor decided on an old look.
    if (look_.looking() || look_.silent() || openSilent() || !lookedAt_ || lookedAt_->string() != folder.string())
        return false;
    // A folder that is not there, or whose volume cannot be read, fails to open on its own.
    if (!lookedVerdict_) return true;
    return isOwnDrive(lookedInfo_, *lookedVerdict_);
}

const DriveVolume* Destination::volumeOf(const std::string& id) const {
    const auto found = volumes_.find(id);
    return found == volumes_.end() ? nullptr : &found->second;
}

void Destination::forgetVolume(const std::string& id) {
    if (volumes_.erase(id) == 0) return;
    storedRecord::write(needs_.defaults, "driveVolumes", std::optional(volumes_));
}

void Destination::markTakenOver(const std::string& id) {
    if (takenOver_.insert(id).second) saveTakenOver();
}

void Destination::saveTakenOver() {
    needs_.defaults.set("takenOver", std::vector<std::string>(takenOver_.begin(), takenOver_.end()));
}

void Destination::rememberVolume(const Verdict& verdict) {
    if (!facts_.info || !verdict.volumeId || !verdict.volumeName) return;
    DriveVolume seen{.volume = *verdict.volumeId, .name = *verdict.volumeName};
    auto& known = volumes_[facts_.info->id];
    // Once the drive showed its UUID, a sighting without one would let the device number
    // decide, and any stick at that number would pass for the drive.
    if (known.volume.uuid && !seen.volume.uuid) return;
    if (known == seen) return;
    known = std::move(seen);
    storedRecord::write(needs_.defaults, "driveVolumes", std::optional(volumes_));
}

std::string Destination::goneDriveName(const Path& folder) const {
    // The remembered backup's drive is the one not connected, whatever record lies there now.
    auto id = rememberedId();
    if (!id && facts_.info) id = facts_.info->id;
    if (const DriveVolume* known = id ? volumeOf(*id) : nullptr) return known->name;
    std::string name = DriveSlot{.path = folder.string()}.name();
    // A folder at the top of the computer's own disk, or the disk itself.
    if (name.empty() || name == "/") return std::string(VolumeFacts::computerDisk);
    return name;
}

DriveSlot Destination::makeSlot() const {
    return DriveSlot{
        .path = destination_->string(),
        .backupId = backupId(),
        .lastDate = lastBackupDate(),
        .lastAdded = lastBackup_ ? std::optional(lastBackup_->added) : std::nullopt,
    };
}

bool Destination::otherDriveHere() const { return otherDrive_ && otherHere_; }

void Destination::openYearFolder(const YearBox& box) {
    if (!destination_) return;
    const Path folder = *destination_;
    if (box.earlier) return needs_.services.desktop.open(FileUrl::of(folder));
    const Path year = folder / (box.year ? fmt::format("{:04d}", *box.year) : std::string(Layout::undated));
    needs_.services.lookWorkers()->start([calls = needs_.services.calls, year](std::stop_token) { return exists(*calls, year); },
                    weakly(this, [folder, year](Destination& drive, bool there) {
                        // The backup moved meanwhile: the box was of the old one.
                        if (!samePath(drive.destination_, folder)) return;
                        drive.needs_.services.desktop.open(FileUrl::of(there ? year : folder));
                    }));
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
    if (found == years.end()) return needs_.log.refused("openYearFolder", "no such year box: " + wanted.key());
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
QString Destination::driveQuietValue() const {
    if (!quiet_) return {};
    return *quiet_ == Quiet::reading ? QStringLiteral("reading") : QStringLiteral("notAnswering");
}

}  // namespace orrery::hub
