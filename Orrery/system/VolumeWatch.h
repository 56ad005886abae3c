#pragma once
// Volumes coming and going: `watch` installs three callbacks, each given the volume's
// mount point on the main thread, and returns the closure that removes them. After that
// closure has run no callback comes, not even one whose event was already on its way.
// Called on the main thread.
//
// The live watcher: mounted and unmounted come from the kernel's mount table, compared
// with the table as it was by mount point and mount number, so that a volume mounted again
// at the same point is an unmount and a mount. Pseudo file systems (proc, sysfs, cgroup,
// ...) are not reported; every other mount is, tmpfs included. About to unmount comes from
// GIO's "mount-pre-unmount", which a desktop file manager's unmount (through GIO and gvfs)
// announces before the volume goes; it is handed to the main thread before the table
// change that follows it. A plain `umount` or `udisksctl unmount` announces nothing: then
// only the unmount is reported. The watches live as long as the value that made them.
#include "Orrery/system/MountSignal.h"

#include "drive-and-files/SystemCalls.h"
#include "platform/volumes/UnmountWarnings.h"

#include <functional>
#include <memory>
#include <string>

namespace orrery {

struct VolumeWatch {
    using Volume = std::function<void(const std::string& mountPoint)>;
    using Stop = std::function<void()>;

    // Where the live watcher learns of volumes; each watch opens its own signal and makes
    // and starts its own warnings.
    struct Sources {
        std::shared_ptr<SystemCalls> calls;                                     // reads the mount table
        std::function<MountSignal(SystemCalls&)> signal;                       // says when to read it again
        std::function<std::unique_ptr<platform::UnmountWarnings>()> warnings;  // about to unmount
    };

    std::function<Stop(Volume mounted, Volume willUnmount, Volume unmounted)> watch;

    // /proc/self/mountinfo and GIO's unmount warnings.
    static VolumeWatch live();
    static VolumeWatch over(Sources sources);
};

}  // namespace orrery
