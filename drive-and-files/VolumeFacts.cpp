// The static side of FileDriveWriter: what a folder's volume says before any writer is open.
#include "LarkspurKit/Unicode.h"
#include "OrreryCore/BackupFiles.h"
#include "drive-and-files/CloudFolder.h"
#include "drive-and-files/FileDriveWriter.h"
#include "drive-and-files/MountTable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string_view>

namespace orrery {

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

struct Volume {
    MountTable::Entry mount;
    struct ::statvfs status {};
};

// The mount holding `folder` and its volume's figures; none when either cannot be read.
std::optional<Volume> volumeOf(const std::string& folder, SystemCalls& calls) {
    const auto figures = figuresOf(folder, calls);
    struct ::stat status {};
    if (!figures || calls.stat(folder, status) != 0) return std::nullopt;
    Volume volume{.status = *figures};
    const auto table = calls.mountInfo();
    if (!table) return std::nullopt;
    auto mount = MountTable::holdingFolder(*table, status.st_dev, folder);
    if (!mount) return std::nullopt;
    volume.mount = std::move(*mount);
    volume.mount.mountPoint = larkspur::Unicode::repaired(volume.mount.mountPoint);
    return volume;
}

int64_t blockSize(const struct ::statvfs& status) {
    return static_cast<int64_t>(status.f_frsize != 0 ? status.f_frsize : status.f_bsize);
}

// The volume's label, else the last component of its mount point.
std::string volumeName(const MountTable::Entry& mount) {
    if (auto label = MountTable::label(mount.source); label && !label->empty()) return *label;
    std::string point = mount.mountPoint;
    while (point.size() > 1 && point.back() == '/') point.pop_back();
    if (point == "/") return point;
    return point.substr(point.rfind('/') + 1);
}

}  // namespace

std::optional<FileDriveWriter::VolumeUse> FileDriveWriter::use(const std::string& folder, const std::string& home,
                                                               SystemCalls& calls) {
    const auto volume = volumeOf(folder, calls);
    if (!volume) return std::nullopt;
    const DriveUse::Facts facts{
        .fsType = MountTable::engineName(volume->mount.type),
        .readOnly = (volume->status.f_flag & ST_RDONLY) != 0,
        .timeMachine = isTimeMachine(volume->mount.mountPoint, calls),
        .photosLibrary = holdsPhotosLibrary(folder, calls),
        .cloudFolder = CloudFolder::contains(folder, home),
    };
    return VolumeUse{.use = DriveUse::check(facts), .volume = volumeName(volume->mount)};
}

bool FileDriveWriter::isTimeMachine(const std::string& mountPoint, SystemCalls& calls) {
    // A Time Machine volume keeps its backups in this folder at its root. (The desktop
    // platform also marks such volumes with a role that Linux does not know.)
    struct ::stat status {};
    return !mountPoint.empty() && calls.stat(joined(mountPoint, "Backups.backupdb"), status) == 0;
}

bool FileDriveWriter::holdsPhotosLibrary(const std::string& folder, SystemCalls& calls) {
    std::error_code failed;
    std::filesystem::path path = std::filesystem::absolute(folder, failed);
    if (failed) path = folder;
    for (const auto& component : path.lexically_normal())
        if (isLibraryName(component.string())) return true;
    const auto names = calls.listNames(folder);
    return names && std::ranges::any_of(*names, isLibraryName);
}

std::optional<std::string> FileDriveWriter::mountPath(const std::string& folder, SystemCalls& calls) {
    auto volume = volumeOf(folder, calls);
    if (!volume) return std::nullopt;
    return std::move(volume->mount.mountPoint);
}

std::optional<BackupInfo> FileDriveWriter::info(const std::string& folder, SystemCalls& calls) {
    if (folder.empty() || folder.find('\0') != std::string::npos) return std::nullopt;
    // Non-blocking, and only a regular file is read: a FIFO left in its place must not hang the caller.
    const int fd = calls.open(joined(folder, BackupFiles::info), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    struct ::stat status {};
    bool whole = calls.fstat(fd, status) == 0 && S_ISREG(status.st_mode);
    char buffer[16384];
    while (whole) {
        const ssize_t got = calls.read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    calls.close(fd);
    if (!whole) return std::nullopt;
    return BackupInfo::decoded(bytes);
}

std::optional<int64_t> FileDriveWriter::allocationUnit(const std::string& path, SystemCalls& calls) {
    const auto status = figuresOf(path, calls);
    if (!status) return std::nullopt;
    return blockSize(*status);
}

std::optional<int64_t> FileDriveWriter::freeBytes(const std::string& path, SystemCalls& calls) {
    const auto status = figuresOf(path, calls);
    if (!status) return std::nullopt;
    return static_cast<int64_t>(status->f_bavail) * blockSize(*status);
}

}  // namespace orrery
