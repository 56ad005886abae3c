// The drive writer's work on whole files and folders of the backup: room, moves, leftover
// parts, details files and empty folders.
#include "drive-and-files/FileDriveWriter.h"

#include "LarkspurKit/FolderWalk.h"
#include "OrreryCore/catalog/BackupFiles.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include <algorithm>

namespace orrery {

int64_t FileDriveWriter::freeBytes() {
    checkPresent();
    struct ::statvfs volume {};
    if (calls_->statvfs(root_, volume) != 0) throw DriveError(DriveFailure::gone());
    return static_cast<int64_t>(volume.f_bavail) * static_cast<int64_t>(volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize);
}

void FileDriveWriter::move(const std::string& from, const std::string& to) {
    checkPresent();
    if (!exists(from)) throw DriveError(DriveFailure::missing());
    const Entry source = paths_.existingFile(from);
    DrivePaths::Split split = DrivePaths::splitFile(to);
    paths_.refuseOverlong(to);
    const Entry target{.folder = paths_.resolve(split.folder, true), .name = std::move(split.name)};
    checkPresent();
    renameReplacing(source, target, std::nullopt);
    syncFolder(target.folder, true);
}

int64_t FileDriveWriter::clearInProgress() {
    checkPresent();
    std::optional<Held> folder;
    try {
        folder.emplace(paths_.resolve(DrivePaths::splitFolder(partFolder), false));
    } catch (const DriveError&) {
        return 0;
    }
    int64_t removed = 0;
    for (const std::string& name : calls_->listNamesAt(folder->fd()).value_or(std::vector<std::string>{}))
        if (name.ends_with(".part") && calls_->unlinkAt(folder->fd(), name, 0) == 0) ++removed;
    return removed;
}

bool FileDriveWriter::removeDetailsFile(const std::string& path, const std::string& sha256) {
    checkPresent();
    const DrivePaths::Split split = DrivePaths::splitFile(path);
    if (!BackupFiles::isDetailsFile(split.name)) throw DriveError(DriveFailure::other("not a details file: " + path));
    std::optional<Entry> file;
    try {
        file.emplace(paths_.existingFile(path));
    } catch (const DriveError&) {
        return false;
    }
    if (!stillHolds(*file, sha256)) return false;
    if (calls_->unlinkAt(file->folder.fd(), file->name, 0) != 0) paths_.fail(errno);
    memo_.forget(file->path());
    syncFolder(file->folder, true);
    return true;
}

bool FileDriveWriter::removeFolderIfEmpty(const std::string& path) {
    checkPresent();
    std::vector<std::string> pieces;
    std::optional<Held> parent;
    try {
        pieces = DrivePaths::splitFolder(path);
        if (pieces.empty()) return false;  // never the backup folder itself
        parent.emplace(paths_.resolve(std::vector(pieces.begin(), pieces.end() - 1), false));
    } catch (const DriveError&) {
        return false;
    }
    const std::string& name = pieces.back();
    const auto folder = paths_.keep(larkspur::FolderWalk::step(*calls_, parent->fd(), name, false), joinedPath(parent->path(), name));
    if (!folder) return false;
    const auto names = calls_->listNamesAt(folder->fd()).value_or(std::vector<std::string>{});
    if (std::ranges::any_of(names, [](const std::string& entry) { return !entry.starts_with('.'); })) return false;
    const auto isFile = [&](int in, const std::string& entry) {
        struct ::stat status {};
        return calls_->statAt(in, entry, status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
    };
    for (const std::string& entry : names)
        if (!isFile(folder->fd(), entry) || calls_->unlinkAt(folder->fd(), entry, 0) != 0) return false;
    if (calls_->unlinkAt(parent->fd(), name, AT_REMOVEDIR) != 0) return false;
    const std::string companion = "._" + name;
    if (isFile(parent->fd(), companion)) calls_->unlinkAt(parent->fd(), companion, 0);
    syncFolder(*parent, true);
    return true;
}

}  // namespace orrery
