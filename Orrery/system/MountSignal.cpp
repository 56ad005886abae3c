/*
 * Opens the process's mount table through the given SystemCalls and pairs it with EPOLLPRI.
 */
#include "Orrery/system/MountSignal.h"

#include <fcntl.h>
#include <sys/epoll.h>

namespace orrery {

MountSignal MountSignal::mountInfo(SystemCalls& calls) {
    return MountSignal{.descriptor = calls.open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC), .events = EPOLLPRI};
}

}  // namespace orrery
