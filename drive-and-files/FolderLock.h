#pragma once
// The lock that keeps a backup folder for one run at a time: an exclusive `flock` on
// "Backup info/.lock". The system lets it go when the descriptor closes, so a run that is
// killed never leaves the folder held.
#include "drive-and-files/SystemCalls.h"

#include <string>

namespace orrery::FolderLock {

// The lock file's path inside the backup folder.
inline constexpr const char* path = "Backup info/.lock";

// How taking the lock went.
struct Taking {
    enum class Outcome {
        taken,        // `fd` is the locked file
        unsupported,  // the volume keeps no locks: `fd` is the open file, not locked
        busy,         // another holder has it; nothing is open
        failed,       // `error` at `folder`, or `text`; nothing is open
    };
    Outcome outcome = Outcome::failed;
    int fd = -1;
    int error = 0;        // the system's error number, when failed by a call
    std::string folder;   // the folder the failing call worked in
    std::string text;     // a failure of the writer's own, when no call failed
};

// Makes "Backup info" in `root` when missing (never through a link), opens the lock file
// (made when missing, never through a link, and only a regular file) for writing, and
// takes the lock without waiting.
Taking take(SystemCalls& calls, const std::string& root);

}  // namespace orrery::FolderLock
