/*
 * Takes a folder's lock in stages, each opening from the descriptor before it: the root, "Backup
 * info", then the lock file, which must prove a regular file before it is locked. A failing stage
 * closes what was opened and ends the attempt. The caller gets an open descriptor, and has to
 * close it, only for `taken` and `unsupported`.
 */
#include "drive-and-files/FolderLock.h"

#include "LarkspurKit/FolderWalk.h"
#include "drive-and-files/FileLock.h"

#include <fcntl.h>

#include <cerrno>

namespace orrery::FolderLock {

namespace {

using Outcome = Taking::Outcome;

Taking failedAt(int error, std::string folder) {
    return Taking{.outcome = Outcome::failed, .error = error, .folder = std::move(folder)};
}

// "Backup info" inside the backup folder as the user named it, made when missing and
// opened from the folder's descriptor, never through a link; -1 with the failure's Taking.
int infoFolder(SystemCalls& calls, const std::string& root, const std::string& folder, Taking& failure) {
    // Without O_NOFOLLOW, `root` itself may be a link.
    const int top = calls.open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0) {
        failure = failedAt(errno, root);
        return -1;
    }
    const int info = larkspur::FolderWalk::step(calls, top, "Backup info", true);
    // Kept first, since `close` may change errno.
    const int error = errno;
    calls.close(top);
    // A link or a file in the way is told as ENOTDIR at "Backup info", any other error at `root`.
    if (info < 0) failure = larkspur::FolderWalk::isNotFolder(error) ? failedAt(ENOTDIR, folder) : failedAt(error, root);
    return info;
}

}  // namespace

Taking take(SystemCalls& calls, const std::string& root) {
    const std::string folder = root + "/Backup info";
    Taking failure;
    const int info = infoFolder(calls, root, folder, failure);
    if (info < 0) return failure;

    const std::string file = root + "/" + path;
    const int fd = calls.openAt(info, ".lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    const int openError = errno;
    calls.close(info);
    if (fd < 0) return failedAt(openError, folder);
    // Its argument is built before the call, so `failedAt(errno, folder)` reads errno before
    // `close` can change it.
    const auto closed = [&](Taking taking) {
        calls.close(fd);
        return taking;
    };
    struct ::stat status {};
    if (calls.fstat(fd, status) != 0) return closed(failedAt(errno, folder));
    if (!S_ISREG(status.st_mode))
        return closed(Taking{.outcome = Outcome::failed, .text = "not a regular file: " + file});

    const FileLock::Result lock = FileLock::tryExclusive(calls, fd);
    switch (lock.outcome) {
        case FileLock::Result::Outcome::taken: return Taking{.outcome = Outcome::taken, .fd = fd};
        case FileLock::Result::Outcome::unsupported: return Taking{.outcome = Outcome::unsupported, .fd = fd};
        case FileLock::Result::Outcome::busy: return closed(Taking{.outcome = Outcome::busy});
        // Leaves the switch for the last return, which closes `fd` and passes on the error kept in
        // `lock`.
        case FileLock::Result::Outcome::failed: break;
    }
    return closed(failedAt(lock.error, folder));
}

}  // namespace orrery::FolderLock
