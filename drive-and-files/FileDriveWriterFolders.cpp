// The drive writer's work on whole files and folders of the backup: room, moves, leftover
// parts, details files and empty folders.
#include "drive-and-files/FileDriveWriter.h"

#include "LarkspurKit/FolderWalk.h"
#include "LarkspurKit/Log.h"
#include "drive-and-files/DriveLog.h"
#include "OrreryCore/catalog/BackupFiles.h"

#include <fcntl.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace orrery {

namespace {

// How long, and for how many bytes written through parts, the volume's free bytes stand
// without asking it again. A run asks before each photo; the room it keeps free (a
// gigabyte) is far more than another program writes to the drive in this time.
constexpr auto freeFresh = std::chrono::milliseconds(250);
constexpr int64_t freeDrift = int64_t{64} << 20;

}  // namespace

// Counts a written file at the room it takes on the volume, rounded up to whole allocation units:
// with a unit of 4096, 4096 bytes count as 4096 and 5000 as 4999 / 4096 * 4096 + 4096 = 8192. A
// size of zero or less adds nothing.
void FileDriveWriter::countWritten(int64_t size) {
    // At least 1, since the next line divides by it.
    const int64_t unit = std::max<int64_t>(allocationUnit_, 1);
    writtenSince_.fetch_add(size <= 0 ? 0 : (size - 1) / unit * unit + unit, std::memory_order_relaxed);
}

// Answers from the last figure less what was counted since, while that is fresh: 1000 MiB with 10
// MiB written 100 ms ago gives 990 MiB. Otherwise it asks the volume and starts the count again at
// zero. Throws once the writer is released.
int64_t FileDriveWriter::freeBytes() {
    const auto now = std::chrono::steady_clock::now();
    {
        std::scoped_lock guard(heldLock_);
        if (released_) throw DriveError(DriveFailure::gone());
        const int64_t written = writtenSince_.load(std::memory_order_relaxed);
        if (free_.known && now - free_.at < freeFresh && written < freeDrift) return std::max<int64_t>(free_.bytes - written, 0);
    }
    // The lock is let go before the volume is asked, so a slow drive does not hold up others that
    // need `heldLock_`.
    checkPresent();
    struct ::statvfs volume {};
    if (calls_->statvfs(root_, volume) != 0) throw DriveError(DriveFailure::gone());
    // `f_bavail` counts blocks of `f_frsize` bytes, so 1000 blocks of 4096 are 4096000 bytes;
    // `f_bsize` stands in where the first is zero.
    const int64_t bytes = static_cast<int64_t>(volume.f_bavail) * static_cast<int64_t>(volume.f_frsize != 0 ? volume.f_frsize : volume.f_bsize);
    std::scoped_lock guard(heldLock_);
    // `now` was taken before the volume was asked, so the time spent asking counts towards the
    // figure's age.
    free_ = {.bytes = bytes, .at = now, .known = true};
    writtenSince_.store(0, std::memory_order_relaxed);
    return bytes;
}

void FileDriveWriter::move(const std::string& from, const std::string& to) {
    forgetFolders();
    checkPresent();
    // Checked before the target's folder is resolved, so a missing source fails with nothing done
    // at the target.
    if (!exists(from)) throw DriveError(DriveFailure::missing());
    const Entry source = paths_.existingFile(from);
    DrivePaths::Split split = DrivePaths::splitFile(to);
    paths_.refuseOverlong(to);
    const Entry target{.folder = paths_.resolve(split.folder, true), .name = std::move(split.name)};
    checkPresent();
    renameReplacing(source, target, std::nullopt);
    syncFolder(target.folder, true);
}

// Returns how many parts were removed: "a.part", "b.part" and "notes" give 2. A folder that cannot
// be resolved or listed gives 0, and a part that cannot be removed is passed over uncounted.
int64_t FileDriveWriter::clearInProgress() {
    forgetFolders();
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
    forgetFolders();
    checkPresent();
    const DrivePaths::Split split = DrivePaths::splitFile(path);
    // The name is tested before anything is looked up, so a caller's mistake throws and no other
    // kind of file can be removed through this method.
    if (!BackupFiles::isDetailsFile(split.name)) throw DriveError(DriveFailure::other("not a details file: " + path));
    std::optional<Entry> file;
    try {
        file.emplace(paths_.existingFile(path));
    } catch (const DriveError&) {
        return false;
    }
    // A file whose content is no longer the one the caller knew by its hash stays.
    if (!stillHolds(*file, sha256)) return false;
    if (calls_->unlinkAt(file->folder.fd(), file->name, 0) != 0) paths_.fail(errno);
    memo_.forget(file->path());
    syncFolder(file->folder, true);
    return true;
}

bool FileDriveWriter::removeNonFile(const std::string& path) noexcept {
    try {
        checkPresent();
        DrivePaths::Split split = DrivePaths::splitFile(path);
        const Entry entry{.folder = paths_.resolve(split.folder, false), .name = std::move(split.name)};
        struct ::stat status {};
        // The entry itself is examined, not what it points to; followed, a link to a regular file
        // would pass for a file and stay.
        if (calls_->statAt(entry.folder.fd(), entry.name, status, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) return false;
        const std::string kind = S_ISLNK(status.st_mode)    ? "a link"
                                 : S_ISFIFO(status.st_mode) ? "a pipe"
                                 : S_ISSOCK(status.st_mode) ? "a socket"
                                                            : "a device";
        const std::string named = entry.path();
        // Made before the unlink, so that making it cannot change the `errno` the error line
        // reads.
        const larkspur::Log log = driveLog();
        if (calls_->unlinkAt(entry.folder.fd(), entry.name, 0) != 0) {
            log.error(named + " is " + kind + ", not a file, and could not be removed: " + std::strerror(errno));
            return false;
        }
        memo_.forget(named);
        log.write(larkspur::Log::Level::notice,
                  named + " was " + kind + ", not a file: it is removed, for the backup's own file to take its place");
        return true;
    } catch (...) {
        return false;
    }
}

// Counts a folder as empty when it holds only regular files with names starting with a dot, such
// as ".DS_Store", and removes those with it. Any other entry keeps the folder.
bool FileDriveWriter::removeFolderIfEmpty(const std::string& path) {
    forgetFolders();
    checkPresent();
    std::vector<std::string> pieces;
    std::optional<Held> parent;
    try {
        pieces = DrivePaths::splitFolder(path);
        if (pieces.empty()) return false;  // never the backup folder itself
        // For "a/b/c" this resolves "a/b", and "c" is the name removed from it.
        parent.emplace(paths_.resolve(std::vector(pieces.begin(), pieces.end() - 1), false));
    } catch (const DriveError&) {
        return false;
    }
    const std::string& name = pieces.back();
    const auto folder = paths_.keep(larkspur::FolderWalk::step(*calls_, parent->fd(), name, false), joinedPath(parent->path(), name));
    if (!folder) return false;
    // A folder that cannot be listed looks empty here, but the removal below still refuses it if
    // it holds anything.
    const auto names = calls_->listNamesAt(folder->fd()).value_or(std::vector<std::string>{});
    // All names are looked at before the first removal, so a folder with a visible entry loses
    // nothing.
    if (std::ranges::any_of(names, [](const std::string& entry) { return !entry.starts_with('.'); })) return false;
    const auto isFile = [&](int in, const std::string& entry) {
        struct ::stat status {};
        return calls_->statAt(in, entry, status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
    };
    for (const std::string& entry : names)
        if (!isFile(folder->fd(), entry) || calls_->unlinkAt(folder->fd(), entry, 0) != 0) return false;
    // The system removes only an empty folder, so an entry added since the listing keeps it.
    if (calls_->unlinkAt(parent->fd(), name, AT_REMOVEDIR) != 0) return false;
    // On volumes without extended attributes macOS keeps them in such a file beside the folder,
    // "._2024" for "2024". It goes only after its folder has gone, and failing to remove it
    // changes nothing in the answer.
    const std::string companion = "._" + name;
    if (isFile(parent->fd(), companion)) calls_->unlinkAt(parent->fd(), companion, 0);
    syncFolder(*parent, true);
    return true;
}

}  // namespace orrery
