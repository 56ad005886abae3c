#pragma once
// A clock that moves only when the test says so. Sleepers wait until the test advances the
// clock past their deadline, or until their stop is requested.
#include "LarkspurKit/Clock.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace orrery::test {

class ManualClock final : public larkspur::Clock {
public:
    Instant now() const override;
    bool sleepFor(Duration duration, std::stop_token stop) override;

    // Moves the clock forward and wakes every sleeper whose deadline has come.
    void advance(Duration duration);

    // How many threads are sleeping on the clock now.
    int sleepers() const;

    // Blocks (in real time, at most `patience`) until at least `count` threads sleep on the
    // clock; true when they do. Lets a test advance time only once timers are armed.
    bool waitForSleepers(int count, std::chrono::milliseconds patience = std::chrono::seconds(10)) const;

    // The deadlines of the current sleepers, soonest first.
    std::vector<Instant> deadlines() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable_any changed_;
    Instant now_ = Instant{} + std::chrono::hours(24);
    std::vector<Instant> deadlines_;
};

}  // namespace orrery::test
