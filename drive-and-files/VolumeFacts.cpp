#include "drive-and-files/VolumeFacts.h"

#include "LarkspurKit/Unicode.h"
#include "OrreryCore/catalog/BackupFiles.h"
#include "drive-and-files/CloudFolder.h"
#include "drive-and-files/MountTable.h"
#include "drive-and-files/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string_view>

namespace orrery::VolumeFacts {

namespace {

// The package extension of a photo library, compared in lower case.
constexpr std::string_view libraryExtension = "photoslibrary";

std::string lowerAscii(std::string text) {
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return text;
}

// Whether a path component carries a photo library's extension; a name whose only dot
// leads it has no extension.
bool isLibraryName(const std::string& name) {
    const std::filesystem::path component(name);
    const std::string extension = component.extension().string();
    return extension.size() > 1 && lowerAscii(extension.substr(1)) == libraryExtension;
}

std::string joined(const std::string& folder, std::string_view name) {
    return folder.ends_with('/') ? folder + std::string(name) : folder + "/" + std::string(name);
}

// The figures of the volume holding `path`.
std::optional<struct ::statvfs> figuresOf(const std::string& path, SystemCalls& calls) {
    struct ::statvfs status {};
    if (path.empty() || path.find('\0') != std::string::npos || calls.statvfs(path, status) != 0) return std::nullopt;
    return status;
}

// What is known of the volume holding a folder: from the mount table where it shows the
// volume, else from what statfs tells.
struct Volume {
    std::string type;        // the kernel's type name
    std::string mountPoint;  // where it is mounted
    std::string source;      // what it was mounted from; empty when unknown
    bool readOnly = false;
    dev_t device = 0;        // the block device it is mounted from, else the file system's own
    // The mount as the table showed it, where the system tells which mount held the folder.
    std::optional<MountTable::HeldMount> held;
};

// The topmost folder on the way to `folder` that lies on the folder's own device: where
// its volume is mounted, for a volume the mount table does not show.
std::string topOnDevice(const std::string& folder, SystemCalls& calls) {
    std::error_code failed;
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, failed), failed);
    if (failed) return folder;
    struct ::stat status {};
    if (calls.stat(path.string(), status) != 0) return path.string();
    while (path.has_relative_path()) {
        struct ::stat above {};
        if (calls.stat(path.parent_path().string(), above) != 0 || above.st_dev != status.st_dev) break;
        path = path.parent_path();
    }
    return path.string();
}

// The volume holding `folder`; none only when statfs cannot tell.
std::optional<Volume> volumeOf(const std::string& folder, SystemCalls& calls) {
    struct ::statfs facts {};
    if (folder.empty() || folder.find('\0') != std::string::npos || calls.statfs(folder, facts) != 0)
        return std::nullopt;
    Volume volume{.type = MountTable::typeOfMagic(static_cast<unsigned long>(facts.f_type)),
                  .readOnly = (static_cast<unsigned long>(facts.f_flags) & ST_RDONLY) != 0};
    struct ::stat status {};
    // Read before the table, so that the entry found there is of this mount.
    const auto mountId = MountTable::uniqueMountId(folder);
    const auto table = calls.stat(folder, status) == 0 ? calls.mountInfo() : std::nullopt;
    volume.device = status.st_dev;
    // The mount table names FUSE volumes by what serves them, which statfs cannot.
    if (const auto mount = table ? MountTable::holdingFolder(*table, status.st_dev, folder) : std::nullopt) {
        if (mountId) volume.held = MountTable::HeldMount{.uniqueId = *mountId, .entry = *mount};
        volume.type = mount->type;
        volume.mountPoint = larkspur::Unicode::repaired(mount->mountPoint);
        volume.source = mount->source;
        // Btrfs gives its files a device number of each mount's own: its block device stays.
        struct ::stat node {};
        if (volume.source.starts_with("/dev/") && calls.stat(volume.source, node) == 0 && S_ISBLK(node.st_mode))
            volume.device = node.st_rdev;
    } else {
        volume.mountPoint = larkspur::Unicode::repaired(topOnDevice(folder, calls));
    }
    return volume;
}

// The whole content of a regular record file; none for anything else, for a file larger
// than any record, or when a read fails. Never reads more than the bound, even from a file
// that grows meanwhile.
int64_t blockSize(const struct ::statvfs& status) {
    return static_cast<int64_t>(status.f_frsize != 0 ? status.f_frsize : status.f_bsize);
}

// The volume's label, else the last component of its mount point, else (the root file
// system) the computer's disk, as a file manager names them.
std::string volumeName(const Volume& volume) {
    if (auto label = MountTable::label(volume.source); label && !label->empty()) return *label;
    std::string point = volume.mountPoint;
    while (!point.empty() && point.back() == '/') point.pop_back();
    std::string last = point.substr(point.rfind('/') + 1);
    return last.empty() ? std::string(computerDisk) : last;
}

Identity identityOf(const Volume& volume, const std::string& folder) {
    auto uuid = volume.held ? MountTable::uuidOfMount(*volume.held, folder) : MountTable::uuid(volume.source);
    return Identity{.uuid = std::move(uuid),
                    .device = std::to_string(major(volume.device)) + ":" + std::to_string(minor(volume.device))};
}

}  // namespace

std::optional<VolumeUse> use(const std::string& folder, const std::string& home, SystemCalls& calls) {
    const auto volume = volumeOf(folder, calls);
    if (!volume) return std::nullopt;
    const DriveUse::Facts facts{
        .fsType = MountTable::engineName(volume->type, volume->source),
        .readOnly = volume->readOnly,
        .timeMachine = isTimeMachine(volume->mountPoint, calls),
        .photosLibrary = holdsPhotosLibrary(folder, calls),
        .cloudFolder = CloudFolder::contains(folder, home) || CloudFolder::isCloudMount(volume->type),
    };
    return VolumeUse{
        .use = DriveUse::check(facts), .volume = volumeName(*volume), .identity = identityOf(*volume, folder)};
}

bool Identity::sameVolume(const Identity& other) const {
    // A device number is handed to whatever is plugged in next: it tells a volume only
    // where neither side has a UUID. One whose UUID cannot be read is not the one that had it.
    if (uuid || other.uuid) return uuid == other.uuid;
    return device == other.device;
}

std::optional<Identity> identity(const std::string& folder, SystemCalls& calls) {
    const auto volume = volumeOf(folder, calls);
    if (!volume) return std::nullopt;
    return identityOf(*volume, folder);
}

bool isTimeMachine(const std::string& mountPoint, SystemCalls& calls) {
    // A Time Machine volume keeps its backups in this folder at its root. (The desktop
    // platform also marks such volumes with a role that Linux does not know.)
    struct ::stat status {};
    return !mountPoint.empty() && calls.stat(joined(mountPoint, "Backups.backupdb"), status) == 0;
}

bool holdsPhotosLibrary(const std::string& folder, SystemCalls& calls) {
    std::error_code failed;
    std::filesystem::path path = std::filesystem::absolute(folder, failed);
    if (failed) path = folder;
    for (const auto& component : path.lexically_normal())
        if (isLibraryName(component.string())) return true;
    const auto names = calls.listNames(folder);
    return names && std::ranges::any_of(*names, isLibraryName);
}

std::filesystem::path realFolder(const std::string& path) {
    std::error_code failed;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, failed), failed);
    if (failed) resolved = std::filesystem::path(path).lexically_normal();
    // "/a/b/" and "/a/b" are one folder.
    if (!resolved.has_filename() && resolved.has_relative_path()) resolved = resolved.parent_path();
    return resolved;
}

std::filesystem::path folderAsWritten(const std::filesystem::path& path) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    return (failed ? path : absolute).lexically_normal();
}

bool sharesLibraryReal(const std::filesystem::path& folder, const std::filesystem::path& library) {
    if (folder.empty() || library.empty()) return false;
    // `inner` lies within `outer` when its components begin with all of outer's.
    const auto within = [](const std::filesystem::path& inner, const std::filesystem::path& outer) {
        auto i = inner.begin();
        for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
            if (i == inner.end() || *i != *o) return false;
        return true;
    };
    // As with a library package, only a folder that holds the library directly counts.
    return within(folder, library) || library.parent_path() == folder;
}

bool sharesLibrary(const std::string& folder, const std::string& library) {
    if (folder.empty() || library.empty()) return false;
    return sharesLibraryReal(realFolder(folder), realFolder(library));
}

std::optional<std::string> mountPath(const std::string& folder, SystemCalls& calls) {
    auto volume = volumeOf(folder, calls);
    if (!volume) return std::nullopt;
    return std::move(volume->mountPoint);
}

std::optional<std::string> typeName(const std::string& folder, SystemCalls& calls) {
    auto volume = volumeOf(folder, calls);
    if (!volume) return std::nullopt;
    return std::move(volume->type);
}

namespace {

// Why a record that is there could not be taken, in the journal's and the card's words.
std::string refusalWhy(int error) {
    switch (error) {
    case EFBIG: return "it is larger than " + std::to_string(BackupInfo::largestFile) + " bytes";
    case ELOOP:
    case ENOTDIR:
    case EISDIR:
    case EINVAL: return "it is not a regular file";
    default: return std::strerror(error);
    }
}

}  // namespace

RecordRead record(const std::string& folder, SystemCalls& calls) {
    const auto limit = static_cast<size_t>(BackupInfo::largestFile);
    const auto fd =
        openOutsideFile(calls, OutsideFile{.folder = folder, .relative = std::string(BackupFiles::info), .limit = limit});
    // No record is no fault: a folder before its first backup holds none.
    if (!fd) return fd.error() == ENOENT ? RecordRead{} : RecordRead{.unreadable = refusalWhy(fd.error())};
    const auto bytes = readBounded(calls, *fd, limit);
    calls.close(*fd);
    if (!bytes) return RecordRead{.unreadable = refusalWhy(bytes.error())};
    auto decoded = BackupInfo::read(*bytes);
    if (!decoded) return RecordRead{.unreadable = decoded.error()};
    return RecordRead{.info = std::move(*decoded)};
}

std::optional<BackupInfo> info(const std::string& folder, SystemCalls& calls) { return record(folder, calls).info; }

std::optional<int64_t> allocationUnit(const std::string& path, SystemCalls& calls) {
    const auto status = figuresOf(path, calls);
    if (!status) return std::nullopt;
    return blockSize(*status);
}

std::optional<int64_t> freeBytes(const std::string& path, SystemCalls& calls) {
    const auto status = figuresOf(path, calls);
    if (!status) return std::nullopt;
    return static_cast<int64_t>(status->f_bavail) * blockSize(*status);
}

}  // namespace orrery::VolumeFacts
