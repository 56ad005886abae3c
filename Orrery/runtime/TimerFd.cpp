/*
 * Turns timerfd expiries into handler calls on the event loop: the notifier sees the descriptor
 * readable, then readable() reads it through TimerCalls and passes on the result.
 */
#include "Orrery/runtime/TimerFd.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cmath>
#include <sys/timerfd.h>
#include <system_error>

namespace orrery {

TimerFd::TimerFd(clockid_t clock, TimerCalls& calls) : calls_(calls) {
    fd_ = calls_.create(clock);
    if (fd_ < 0) throw std::system_error(-fd_, std::generic_category(), "timerfd_create");
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readable(); });
}

TimerFd::~TimerFd() {
    // The notifier goes before the descriptor is closed, or the loop would still watch a number
    // the system may reuse.
    notifier_.reset();
    calls_.close(fd_);
}

int TimerFd::set(int flags, timespec value) {
    if (value.tv_sec == 0 && value.tv_nsec == 0) value.tv_nsec = 1;
    return calls_.set(fd_, flags, itimerspec{.it_interval = {}, .it_value = value});
}

int TimerFd::disarm() { return calls_.set(fd_, 0, itimerspec{}); }

void TimerFd::readable() {
    int result = EINTR;
    while (result == EINTR) result = calls_.read(fd_);
    if (result == EAGAIN || result == EWOULDBLOCK) return;
    if (handler_) handler_(result);
}

timespec toTimespec(double seconds) {
    if (!(seconds > 0)) return timespec{};
    const double whole = std::floor(seconds);
    auto nanoseconds = static_cast<long>(std::llround((seconds - whole) * 1e9));
    auto wholeSeconds = static_cast<time_t>(whole);
    // Rounding can reach a full second: 1.9999999999 gives 1 s and 1,000,000,000 ns, which
    // timerfd_settime rejects, so it carries to 2 s.
    if (nanoseconds >= 1'000'000'000L) {
        ++wholeSeconds;
        nanoseconds -= 1'000'000'000L;
    }
    return timespec{.tv_sec = wholeSeconds, .tv_nsec = nanoseconds};
}

}  // namespace orrery
