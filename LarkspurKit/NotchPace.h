#pragma once
// Paces the number the notch panel shows (a running backup's percentage): it changes at
// most once a second, and the latest value that came too early is held back until it may
// show. The pacer keeps no clock and no timer: every operation is given the time, and the
// owner arms a one-shot timer for due() whenever an item is pending and calls flush() when
// it fires. A plain value, used from one thread.
#include "LarkspurKit/Clock.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace larkspur {

class NotchPace {
public:
    using Instant = Clock::Instant;

    // The shortest time between two items let through.
    static constexpr std::chrono::seconds interval{1};

    // A new value wants to show: the item to show at once, or nothing. The item already
    // shown needs nothing (and drops a pending one); within a second of the last show the
    // item is held back, replacing any held before; otherwise it shows now.
    std::optional<int64_t> offer(int64_t item, Instant now);
    // The held-back item when its time has come, or nothing (and the item stays held back
    // when called too early).
    std::optional<int64_t> flush(Instant now);
    // When the held-back item may show: a second after the last show; nothing when no item
    // is held back.
    std::optional<Instant> due() const;
    // Forgets everything: the next offer shows at once.
    void reset();

    // The item held back, if any.
    std::optional<int64_t> pending() const { return pending_; }

private:
    bool tooEarly(Instant now) const;

    std::optional<int64_t> shown_;
    std::optional<Instant> at_;
    std::optional<int64_t> pending_;
};

}  // namespace larkspur
