/*
 * Runs a thread that polls two descriptors while the application launches: one for termination
 * signals, one to wake it. Callers change the deadline under the lock and then write to the wake
 * descriptor, so the thread works out its timeout afresh. A signal or a passed deadline ends the
 * process from that thread, while stop() lets the loop finish and joins it.
 */
#include "Orrery/system/LaunchWatch.h"

#include "Orrery/system/TerminationSignals.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace orrery {

LaunchWatch::LaunchWatch(larkspur::Log log) : log_(std::move(log)) {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
    signals_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals_ < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
    wakeUp_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeUp_ < 0) {
        // Kept because close() may overwrite errno before the exception is built.
        const int failed = errno;
        ::close(signals_);
        throw std::system_error(failed, std::generic_category(), "eventfd");
    }
    // Started last, since the thread uses both descriptors at once.
    thread_ = std::jthread([this](std::stop_token stop) { watch(std::move(stop)); });
}

LaunchWatch::~LaunchWatch() {
    stop();
    ::close(wakeUp_);
    ::close(signals_);
}

void LaunchWatch::stop() {
    if (!thread_.joinable()) return;
    // The stop is requested before the wake: a thread woken first could see no request, poll again
    // without a timeout and leave join() waiting.
    thread_.request_stop();
    wake();
    thread_.join();
}

void LaunchWatch::busBy(std::chrono::steady_clock::time_point deadline, std::string why) {
    {
        const std::scoped_lock locked(lock_);
        deadline_ = deadline;
        why_ = std::move(why);
    }
    wake();
}

void LaunchWatch::busAnswered() {
    {
        const std::scoped_lock locked(lock_);
        deadline_.reset();
    }
    wake();
}

void LaunchWatch::wake() const {
    const uint64_t one = 1;
    // The result can be ignored: a write refused because the counter is full leaves the descriptor
    // readable, which wakes the thread just as well.
    [[maybe_unused]] const ssize_t written = ::write(wakeUp_, &one, sizeof one);
}

void LaunchWatch::end(const std::string& why) const {
    log_.write(larkspur::Log::Level::notice, why);
    // The main thread may be inside the bus library, holding its locks: the process ends
    // without unwinding it.
    std::fflush(nullptr);
    std::quick_exit(0);
}

void LaunchWatch::watch(std::stop_token stop) {
    while (!stop.stop_requested()) {
        int timeout = -1;
        std::string why;
        {
            const std::scoped_lock locked(lock_);
            if (deadline_) {
                // Rounded up, so that 0.4 ms left gives a timeout of 1 and not a spin on 0; at the
                // deadline or past it the count is 0 or less.
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ -
                                                                              std::chrono::steady_clock::now());
                if (left.count() <= 0) end(why_);
                timeout = static_cast<int>(left.count());
            }
        }
        // Built anew each round with revents at 0, so after a poll interrupted by EINTR neither
        // descriptor looks ready.
        std::array<pollfd, 2> ready{{{.fd = signals_, .events = POLLIN, .revents = 0},
                                     {.fd = wakeUp_, .events = POLLIN, .revents = 0}}};
        if (::poll(ready.data(), ready.size(), timeout) < 0 && errno != EINTR) return;
        if (ready[1].revents & POLLIN) {
            uint64_t count = 0;
            // Reading resets the counter, so several wakes count as one; left unread, it would
            // make every later poll return at once.
            [[maybe_unused]] const ssize_t got = ::read(wakeUp_, &count, sizeof count);
        }
        // Read only while still watching, so that a signal that arrives as the watch ends
        // is left to the event loop's reader.
        if ((ready[0].revents & POLLIN) && !stop.stop_requested()) {
            signalfd_siginfo info{};
            if (::read(signals_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
                end("ended by " + TerminationSignals::name(static_cast<int>(info.ssi_signo)) + " while launching");
        }
    }
}

}  // namespace orrery
