#pragma once
// Time as the engine sees it: a monotonic clock that can also wait. Everything that waits
// or measures (retry timers, batch timers, progress pacing, network waits) goes through
// an injected Clock, so that tests drive time by hand and never sleep.
#include <chrono>
#include <stop_token>

namespace larkspur {

class Clock {
public:
    using Duration = std::chrono::duration<double>;  // seconds
    using Instant = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    // The monotonic now.
    virtual Instant now() const = 0;

    // Waits until `duration` has passed (true) or the stop is requested (false, at once).
    virtual bool sleepFor(Duration duration, std::stop_token stop) = 0;

    // The real monotonic clock, shared by everything that does not inject another.
    static Clock& system();
};

// The steady clock of the machine.
class SystemClock final : public Clock {
public:
    Instant now() const override { return std::chrono::steady_clock::now(); }
    bool sleepFor(Duration duration, std::stop_token stop) override;
};

// The instant `duration` after `instant`, in the clock's own resolution.
inline Clock::Instant later(Clock::Instant instant, Clock::Duration duration) {
    return instant + std::chrono::duration_cast<Clock::Instant::duration>(duration);
}

}  // namespace larkspur
