#include "drive-and-files/FileLock.h"

#include <sys/file.h>

#include <cerrno>

namespace orrery::FileLock {

namespace {

// Answers that the file system has no locks to give: a volume whose flock the kernel cannot
// serve (a network volume without its lock service, a FUSE volume that refuses it).
bool noLocks(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL; }

}  // namespace

Result tryExclusive(SystemCalls& calls, int fd) {
    using Outcome = Result::Outcome;
    for (;;) {
        if (calls.flock(fd, LOCK_EX | LOCK_NB) == 0) return {.outcome = Outcome::taken};
        const int error = errno;
        if (error == EINTR) continue;
        if (error == EWOULDBLOCK) return {.outcome = Outcome::busy};
        if (noLocks(error)) return {.outcome = Outcome::unsupported};
        return {.outcome = Outcome::failed, .error = error};
    }
}

}  // namespace orrery::FileLock
