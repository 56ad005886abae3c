/*
 * Keeps one handler under a lock; a later start() replaces it.
 */
#include "testing/RecordingUnmountWarnings.h"

namespace platform {

void RecordingUnmountWarnings::start(Handler handler) {
    std::scoped_lock guard(lock_);
    handler_ = std::move(handler);
}

bool RecordingUnmountWarnings::announce(const UnmountWarning& warning) {
    Handler handler;
    {
        // Copying the handler out lets it run unlocked, so it can call start() or started()
        // without deadlock.
        std::scoped_lock guard(lock_);
        handler = handler_;
    }
    if (!handler) return false;
    handler(warning);
    return true;
}

bool RecordingUnmountWarnings::started() const {
    std::scoped_lock guard(lock_);
    return static_cast<bool>(handler_);
}

}  // namespace platform
