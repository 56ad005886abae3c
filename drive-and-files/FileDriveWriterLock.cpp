// The drive writer's hold on its backup folder for a run.
#include "drive-and-files/FileDriveWriter.h"

#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/Log.h"
#include "OrreryCore/texts/Words.h"
#include "drive-and-files/FolderLock.h"


namespace orrery {

std::string FileDriveWriter::journalName() {
    const std::shared_ptr<larkspur::AppContext> context = larkspur::AppContext::current();
    return context ? context->bundleId() : Words::appName();
}

void FileDriveWriter::lockFolder() {
    checkPresent();
    {
        std::scoped_lock guard(heldLock_);
        if (folderTaken_) throw DriveError(DriveFailure::other(Words::folderBusy()));
    }
    const FolderLock::Taking taking = FolderLock::take(*calls_, root_);
    using Outcome = FolderLock::Taking::Outcome;
    switch (taking.outcome) {
    case Outcome::busy:
        throw DriveError(DriveFailure::other(Words::folderBusy()));
    case Outcome::failed:
        if (!taking.text.empty()) throw DriveError(DriveFailure::other(taking.text));
        checkPresent();
        throw DriveError(driveFailureIn(taking.error, taking.folder));
    case Outcome::unsupported:
        // Refusing would stop every backup to this volume for a risk that needs two runs at
        // once; the volumes a backup may go to keep locks, so this is the rare exception.
        larkspur::Log(journalName(), "drive")
            .write(larkspur::Log::Level::notice,
                   "the volume of " + root_ + " keeps no file locks: the backup folder is used without one");
        break;
    case Outcome::taken:
        break;
    }
    bool registered = false;
    {
        std::scoped_lock guard(heldLock_);
        if (!released_ && !folderTaken_) {
            held_.insert(taking.fd);
            lockFd_ = taking.fd;
            folderTaken_ = true;
            registered = true;
        }
    }
    if (!registered) {
        calls_->close(taking.fd);
        if (ejectPressed()) throw DriveError(DriveFailure::gone());
        throw DriveError(DriveFailure::other(Words::folderBusy()));
    }
}

void FileDriveWriter::unlockFolder() noexcept {
    int fd = -1;
    {
        std::scoped_lock guard(heldLock_);
        if (!folderTaken_) return;
        folderTaken_ = false;
        fd = std::exchange(lockFd_, -1);
    }
    // Closing the only descriptor of the open file lets the lock go.
    if (fd >= 0) closeHeld(fd);
}

}  // namespace orrery
