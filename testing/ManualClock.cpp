/*
 * Sleepers and a test waiting for them share one mutex and one condition variable, which is
 * signalled both when the time moves and when the list of armed deadlines changes.
 */
#include "testing/ManualClock.h"

#include <algorithm>

namespace orrery::test {

larkspur::Clock::Instant ManualClock::now() const {
    std::scoped_lock lock(mutex_);
    return now_;
}

bool ManualClock::sleepFor(Duration duration, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    const Instant deadline = larkspur::later(now_, duration);
    deadlines_.push_back(deadline);
    changed_.notify_all();
    bool reached = changed_.wait(lock, stop, [&] { return now_ >= deadline; });
    // Sleepers may share a deadline; equal values are interchangeable, so erasing the first match
    // still leaves one entry for each of the others. `reached` is false only when a stop ended the
    // wait before the deadline came.
    deadlines_.erase(std::find(deadlines_.begin(), deadlines_.end(), deadline));
    changed_.notify_all();
    return reached;
}

void ManualClock::advance(Duration duration) {
    {
        std::scoped_lock lock(mutex_);
        now_ = larkspur::later(now_, duration);
    }
    changed_.notify_all();
}

int ManualClock::sleepers() const {
    std::scoped_lock lock(mutex_);
    return static_cast<int>(deadlines_.size());
}

bool ManualClock::waitForSleepers(int count, std::chrono::milliseconds patience) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return static_cast<int>(deadlines_.size()) >= count; });
}

std::vector<larkspur::Clock::Instant> ManualClock::deadlines() const {
    std::scoped_lock lock(mutex_);
    auto out = deadlines_;
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace orrery::test
