#pragma once
// Warnings that a mounted volume is about to be unmounted.
//
// On a Linux desktop, file managers unmount through GIO, which emits its volume monitor's
// "mount-pre-unmount" signal first; the live source listens to it on a thread of its own.
// A plain `umount` sends no warning: whoever holds files on the volume learns that it left
// only when using them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct UnmountWarning {
    std::string mountPoint;  // where the volume is mounted
    std::string device;      // what it was mounted from ("/dev/sdb1"); empty when unknown
    friend bool operator==(const UnmountWarning&, const UnmountWarning&) = default;
};

class UnmountWarnings {
public:
    // Runs on the source's own thread; the unmount goes on only after it returns.
    using Handler = std::function<void(const UnmountWarning&)>;
    virtual ~UnmountWarnings() = default;
    // Starts delivering warnings to `handler`; called once.
    virtual void start(Handler handler) = 0;
};

// GIO's volume monitor, on a thread with its own main loop; stopped when destroyed.
std::unique_ptr<UnmountWarnings> liveUnmountWarnings();

}  // namespace platform
