/*
 * Wraps the timerfd system calls so that create, set and read report failure in their return
 * values and callers need not consult errno.
 */
#include "Orrery/runtime/TimerCalls.h"

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace orrery {

int TimerCalls::create(clockid_t clock) {
    const int fd = ::timerfd_create(clock, TFD_NONBLOCK | TFD_CLOEXEC);
    // A valid descriptor is never negative, so the sign alone tells it from an error.
    return fd >= 0 ? fd : -errno;
}

int TimerCalls::set(int fd, int flags, const itimerspec& value) {
    return ::timerfd_settime(fd, flags, &value, nullptr) == 0 ? 0 : errno;
}

int TimerCalls::read(int fd) {
    std::uint64_t expirations = 0;
    return ::read(fd, &expirations, sizeof expirations) == sizeof expirations ? 0 : errno;
}

void TimerCalls::close(int fd) { ::close(fd); }

TimerCalls& TimerCalls::system() {
    static TimerCalls calls;
    return calls;
}

}  // namespace orrery
