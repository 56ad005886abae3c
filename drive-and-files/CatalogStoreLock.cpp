// The catalog's hold for one run: a lock file beside the database.
#include "drive-and-files/CatalogStore.h"

#include "OrreryCore/Failures.h"
#include "OrreryCore/Words.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace orrery {

void CatalogStore::lock() {
    std::scoped_lock hold(heldLock_);
    if (lockFd_ >= 0) throw DriveError(DriveFailure::other(Words::folderBusy()));
    std::filesystem::path file = file_;
    file += "-lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        throw DriveError(DriveFailure::other("can't open " + file.filename().string() + ": " +
                                             std::system_category().message(errno)));
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        const int error = errno;
        if (error == EINTR) continue;
        // A volume without locks: the catalog is used as it was before there were any.
        if (error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL) break;
        ::close(fd);
        if (error == EWOULDBLOCK) throw DriveError(DriveFailure::other(Words::folderBusy()));
        throw DriveError(DriveFailure::other("can't lock " + file.filename().string() + ": " +
                                             std::system_category().message(error)));
    }
    lockFd_ = fd;
}

void CatalogStore::unlock() noexcept {
    std::scoped_lock hold(heldLock_);
    if (lockFd_ < 0) return;
    ::close(lockFd_);
    lockFd_ = -1;
}

}  // namespace orrery
