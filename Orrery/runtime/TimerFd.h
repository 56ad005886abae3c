#pragma once
// A timerfd watched by the event loop of the thread that makes it: its handler runs there
// each time the timer expired or its read failed. Reads interrupted by a signal are
// retried, and a wake-up with nothing to read is ignored.
#include "Orrery/runtime/TimerCalls.h"

#include <functional>
#include <memory>

class QSocketNotifier;

namespace orrery {

class TimerFd {
public:
    // Throws std::system_error when the system gives no timer.
    TimerFd(clockid_t clock, TimerCalls& calls);
    ~TimerFd();
    TimerFd(const TimerFd&) = delete;
    TimerFd& operator=(const TimerFd&) = delete;

    // Arms the timer to go off once at `value` (an absolute time with TFD_TIMER_ABSTIME in
    // `flags`, otherwise a delay; a zero value is raised to one nanosecond, which the
    // system would take for disarming): 0, or the errno.
    int set(int flags, timespec value);
    // Disarms the timer and clears what a set clock left pending: 0, or the errno.
    int disarm();

    // `handler` gets 0 for an expiry, or the read's errno (ECANCELED, ...). It must not
    // destroy this object.
    void onEvent(std::function<void(int)> handler) { handler_ = std::move(handler); }

private:
    void readable();

    TimerCalls& calls_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void(int)> handler_;
};

// The seconds `seconds` as a timespec; negative values give zero.
timespec toTimespec(double seconds);

}  // namespace orrery
