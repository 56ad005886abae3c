#pragma once
// Unmount warnings that a test announces: each is delivered on the test's thread.
#include "platform/volumes/UnmountWarnings.h"

#include <mutex>

namespace platform {

class RecordingUnmountWarnings final : public UnmountWarnings {
public:
    void start(Handler handler) override;
    // Hands the warning to the handler, if started; returns whether it was delivered.
    bool announce(const UnmountWarning& warning);
    bool started() const;

private:
    mutable std::mutex lock_;
    Handler handler_;  // guarded by lock_
};

}  // namespace platform
