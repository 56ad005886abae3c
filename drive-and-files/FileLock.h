#pragma once
// An exclusive `flock` on an open file, taken without waiting: the one way the backup
// folder's lock and the catalog's lock are taken. The system lets it go when the descriptor
// closes.
#include "drive-and-files/SystemCalls.h"

namespace orrery::FileLock {

struct Result {
    enum class Outcome {
        taken,
        busy,         // another holder has it
        unsupported,  // the file system keeps no locks: the file is usable, but not locked
        failed,       // `error`
    };
    Outcome outcome = Outcome::failed;
    int error = 0;  // the system's error number, when failed
};

// Takes the lock on `fd` (LOCK_EX | LOCK_NB), again when a signal interrupts it. Never
// closes `fd`, whatever the outcome.
Result tryExclusive(SystemCalls& calls, int fd);

}  // namespace orrery::FileLock
