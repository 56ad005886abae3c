// The catalog's hold for one run: a lock file beside the database.
#include "drive-and-files/CatalogStore.h"

#include "OrreryCore/model/Failures.h"
#include "OrreryCore/texts/Words.h"
#include "drive-and-files/FileLock.h"

#include <fcntl.h>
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
    const FileLock::Result taking = FileLock::tryExclusive(*liveSystemCalls(), fd);
    using Outcome = FileLock::Result::Outcome;
    // A volume without locks: the catalog is used as it was before there were any.
    if (taking.outcome != Outcome::taken && taking.outcome != Outcome::unsupported) {
        ::close(fd);
        if (taking.outcome == Outcome::busy) throw DriveError(DriveFailure::other(Words::folderBusy()));
        throw DriveError(DriveFailure::other("can't lock " + file.filename().string() + ": " +
                                             std::system_category().message(taking.error)));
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
