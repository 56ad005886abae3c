#pragma once
// What tells the volume watcher that the mount table may have changed: a descriptor, and
// the epoll events on it that say so. The kernel's mount table, /proc/self/mountinfo,
// signals every change of the table with EPOLLPRI (reported once to each open file that
// polls it). Tests hand an eventfd, edge-triggered, that they write to.
#include "drive-and-files/SystemCalls.h"

#include <cstdint>

namespace orrery {

struct MountSignal {
    int descriptor = -1;  // the watcher closes it through its SystemCalls when it stops
    uint32_t events = 0;

    // /proc/self/mountinfo opened through `calls`; the descriptor is -1, with errno set,
    // when it cannot be opened.
    static MountSignal mountInfo(SystemCalls& calls);
};

}  // namespace orrery
