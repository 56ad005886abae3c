/*
 * Lets a test decide what a wait for the network answers. Waiters and the test share one mutex and
 * one condition variable: opening or expiring wakes the waiters, and a new waiter wakes a test
 * blocked in waitUntilWaiting. Closing wakes nobody, as it can end no wait.
 */
#include "testing/SwitchedNetworkWatch.h"

namespace orrery::test {

void SwitchedNetworkWatch::open() {
    {
        std::scoped_lock lock(mutex_);
        open_ = true;
    }
    changed_.notify_all();
}

void SwitchedNetworkWatch::close() {
    std::scoped_lock lock(mutex_);
    open_ = false;
}

void SwitchedNetworkWatch::expireWaits() {
    {
        std::scoped_lock lock(mutex_);
        ++expiries_;
    }
    changed_.notify_all();
}

bool SwitchedNetworkWatch::waitUntilWaiting(int64_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return waiting_ >= count; });
}

std::vector<std::chrono::duration<double>> SwitchedNetworkWatch::limitsAsked() const {
    std::scoped_lock lock(mutex_);
    return limits_;
}

int64_t SwitchedNetworkWatch::waiting() const {
    std::scoped_lock lock(mutex_);
    return waiting_;
}

bool SwitchedNetworkWatch::waitForNetwork(std::chrono::duration<double> upTo, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    limits_.push_back(upTo);
    if (open_) return true;
    // Only a wait that began before expireWaits ends by it: one that noted 2 ends when the count
    // becomes 3, while a later one notes 3 and keeps waiting.
    int64_t expiry = expiries_;
    ++waiting_;
    changed_.notify_all();
    // A limit too long to add to the clock waits without one.
    auto limit = upTo > std::chrono::hours(24 * 365) ? std::chrono::hours(24 * 365)
                                                     : std::chrono::duration_cast<std::chrono::nanoseconds>(upTo);
    changed_.wait_for(lock, stop, limit, [&] { return open_ || expiries_ != expiry; });
    // A requested stop wins over a network that opened meanwhile.
    bool answer = open_ && !stop.stop_requested();
    --waiting_;
    changed_.notify_all();
    return answer;
}

}  // namespace orrery::test
