#include "drive-and-files/DrivePaths.h"

#include "LarkspurKit/FolderWalk.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

namespace orrery {

namespace {

// Opened files never follow a final link and never block: a FIFO or a device node met on
// the drive would otherwise hang the open before any stop test is asked.
constexpr int readFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
constexpr int rootFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

DriveFailure driveFailure(int errorNumber) {
    switch (errorNumber) {
    case EIO:
    case ENXIO:
    case EBADF:
    case ENODEV:
    case ENOTCONN:
    case ESTALE:
    case ENOMEDIUM:
        return DriveFailure::gone();
    case ENOSPC:
    case EDQUOT:
        return DriveFailure::full();
    default:
        return DriveFailure::other(std::system_category().message(errorNumber));
    }
}

DriveFailure driveFailureIn(int errorNumber, const std::string& folder) {
    DriveFailure failure = driveFailure(errorNumber);
    if (!failure.is<DriveFailure::Other>()) return failure;
    return DriveFailure::other("can't write in " + folder + ": " + std::system_category().message(errorNumber));
}

std::string joinedPath(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

DrivePaths::DrivePaths(std::string root, SystemCalls& calls, DescriptorHolder& holder)
    : root_(std::move(root)), calls_(calls), holder_(holder) {}

void DrivePaths::fail(int errorNumber) {
    checkPresent();
    throw DriveError(driveFailure(errorNumber));
}

void DrivePaths::failIn(int errorNumber, const std::string& folder) {
    const bool refused = errorNumber == EACCES || errorNumber == EPERM || errorNumber == EROFS;
    if (!refused) fail(errorNumber);
    checkPresent();
    throw DriveError(driveFailureIn(errorNumber, folder));
}

std::optional<Held> DrivePaths::keep(int fd, std::string path) {
    if (fd < 0) return std::nullopt;
    if (!holder_.hold(fd)) {
        calls_.close(fd);
        errno = ENODEV;
        return std::nullopt;
    }
    return std::optional<Held>(std::in_place, holder_, fd, std::move(path));
}

std::optional<Held> DrivePaths::openHeld(int folder, const std::string& name, std::string path, int flags,
                                         mode_t mode) {
    return keep(calls_.openAt(folder, name, flags, mode), std::move(path));
}

std::optional<Held> DrivePaths::openToRead(int folder, const std::string& name, std::string path) {
    // Reading the backup leaves its access times alone: where the volume stamps them, a run
    // that only reads a file, as a run with nothing changed reads the record files, would
    // otherwise write to the drive. The system allows it to the file's owner alone; a file
    // of another user is opened as usual.
    const int fd = calls_.openAt(folder, name, readFlags | O_NOATIME, 0);
    if (fd >= 0 || errno != EPERM) return keep(fd, std::move(path));
    return openHeld(folder, name, std::move(path), readFlags);
}

Held DrivePaths::openFile(const Entry& file) {
    auto held = openToRead(file.folder.fd(), file.name, file.path());
    if (!held) fail(errno);
    return std::move(*held);
}

DrivePaths::Split DrivePaths::splitFile(const std::string& path) {
    Split split{.folder = splitFolder(path)};
    // The final name must name an entry inside its folder.
    if (split.folder.empty() || path.ends_with('/')) throw DriveError(DriveFailure::other("not a path in the backup: " + path));
    split.name = std::move(split.folder.back());
    split.folder.pop_back();
    return split;
}

std::vector<std::string> DrivePaths::splitFolder(const std::string& path) {
    const auto refused = [&] { return DriveError(DriveFailure::other("not a path in the backup: " + path)); };
    if (path.find('\0') != std::string::npos) throw refused();
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t end = std::min(path.find('/', at), path.size());
        std::string piece = path.substr(at, end - at);
        if (piece == "." || piece == "..") throw refused();
        if (!piece.empty()) pieces.push_back(std::move(piece));
        at = end + 1;
    }
    return pieces;
}

void DrivePaths::refuseOverlong(const std::string& path) const {
    // PATH_MAX counts the terminating NUL.
    if (root_.size() + 1 + path.size() >= PATH_MAX)
        throw DriveError(DriveFailure::other("path too long for the drive: " + path));
}

Held DrivePaths::resolve(const std::vector<std::string>& pieces, bool create) {
    // The backup folder as the user named it; below it, never through a link.
    auto current = keep(calls_.open(root_, rootFlags), root_);
    if (!current) fail(errno);
    // An existing folder in one call, which refuses what the walk below refuses: a link
    // anywhere on the way and a path out of the backup. On any failure the walk goes
    // again name by name, to tell where and why as it always has.
    if (!create && pieces.size() > 1 && !noBeneath_.load(std::memory_order_relaxed)) {
        std::string relative = pieces.front();
        for (size_t i = 1; i < pieces.size(); ++i) (relative += '/') += pieces[i];
        const int fd = calls_.openBeneath(current->fd(), relative, larkspur::FolderWalk::folderFlags);
        // A kernel without the call, or a filter of system calls that refuses it outright:
        // the walk alone from now on.
        if (fd < 0 && (errno == ENOSYS || errno == EPERM)) noBeneath_.store(true, std::memory_order_relaxed);
        if (auto held = keep(fd, joinedPath(current->path(), relative))) return std::move(*held);
    }
    for (const std::string& piece : pieces) {
        std::string path = joinedPath(current->path(), piece);
        auto next = keep(larkspur::FolderWalk::step(calls_, current->fd(), piece, create), path);
        const int error = errno;  // before closing the folder above can touch it
        if (next) {
            current = std::move(next);
            continue;
        }
        if (larkspur::FolderWalk::isNotFolder(error)) {
            checkPresent();  // a writer let go holds /dev/null where its folders were
            throw DriveError(DriveFailure::other("not a folder of the backup: " + path));
        }
        // A folder whose path the system cannot take cannot be there either.
        if (error == ENOENT || (error == ENAMETOOLONG && !create)) {
            checkPresent();
            throw DriveError(DriveFailure::missing());
        }
        failIn(error, current->path());
    }
    return std::move(*current);
}

Entry DrivePaths::existingFile(const std::string& path) {
    Split split = splitFile(path);
    Entry file{.folder = resolve(split.folder, false), .name = std::move(split.name)};
    struct ::stat status {};
    if (calls_.statAt(file.folder.fd(), file.name, status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(status.st_mode))
        throw DriveError(DriveFailure::missing());
    return file;
}

Entry DrivePaths::partEntry(const std::string& partPath) {
    return {.folder = resolve(splitFolder(partFolder), false), .name = partPath.substr(partPath.rfind('/') + 1)};
}

}  // namespace orrery
