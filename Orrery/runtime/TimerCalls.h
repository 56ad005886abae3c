#pragma once
// The system calls of a timerfd, behind a seam: the live timers make them through
// TimerCalls::system(), and tests replace single calls to make a read fail with
// ECANCELED or EINTR without setting the machine's clock.
#include <ctime>

struct itimerspec;

namespace orrery {

class TimerCalls {
public:
    virtual ~TimerCalls() = default;

    // timerfd_create(clock, non-blocking, close-on-exec): the descriptor, or -errno.
    virtual int create(clockid_t clock);
    // timerfd_settime(fd, flags, value): 0, or the errno.
    virtual int set(int fd, int flags, const itimerspec& value);
    // One read of the expiration count: 0 when the timer expired, otherwise the errno
    // (EAGAIN when it has not, ECANCELED when the wall clock was set, EINTR, ...).
    virtual int read(int fd);
    virtual void close(int fd);

    // The real calls.
    static TimerCalls& system();
};

}  // namespace orrery
