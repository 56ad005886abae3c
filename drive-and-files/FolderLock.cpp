#include "drive-and-files/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace orrery::FolderLock {

namespace {

using Outcome = Taking::Outcome;

Taking failedAt(int error, std::string folder) {
    return Taking{.outcome = Outcome::failed, .error = error, .folder = std::move(folder)};
}

// Answers that the file system has no locks to give: a volume whose flock the kernel cannot
// serve (a network volume without its lock service, a FUSE volume that refuses it).
bool noLocks(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

// "Backup info" as a folder of its own, made when missing; an error when it cannot be.
Taking infoFolder(SystemCalls& calls, const std::string& root, const std::string& folder) {
    struct ::stat status {};
    if (calls.lstat(folder, status) != 0) {
        if (errno != ENOENT) return failedAt(errno, root);
        if (calls.mkdir(folder, 0755) != 0 && errno != EEXIST) return failedAt(errno, root);
        if (calls.lstat(folder, status) != 0) return failedAt(errno, root);
    }
    if (!S_ISDIR(status.st_mode)) return failedAt(ENOTDIR, folder);
    return Taking{.outcome = Outcome::taken};
}

}  // namespace

Taking take(SystemCalls& calls, const std::string& root) {
    const std::string folder = root + "/Backup info";
    if (Taking made = infoFolder(calls, root, folder); made.outcome != Outcome::taken) return made;

    const std::string file = root + "/" + path;
    const int fd = calls.open(file, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return failedAt(errno, folder);
    const auto closed = [&](Taking taking) {
        calls.close(fd);
        return taking;
    };
    struct ::stat status {};
    if (calls.fstat(fd, status) != 0) return closed(failedAt(errno, folder));
    if (!S_ISREG(status.st_mode))
        return closed(Taking{.outcome = Outcome::failed, .text = "not a regular file: " + file});

    for (;;) {
        if (calls.flock(fd, LOCK_EX | LOCK_NB) == 0) return Taking{.outcome = Outcome::taken, .fd = fd};
        const int error = errno;
        if (error == EINTR) continue;
        if (error == EWOULDBLOCK) return closed(Taking{.outcome = Outcome::busy});
        if (noLocks(error)) return Taking{.outcome = Outcome::unsupported, .fd = fd};
        return closed(failedAt(error, folder));
    }
}

}  // namespace orrery::FolderLock
