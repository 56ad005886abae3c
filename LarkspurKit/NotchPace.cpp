/*
 * Lets a value through only when it differs from the one shown and the interval has passed.
 * offer() and flush() set shown_ and at_ together, and due() counts from at_.
 */
#include "LarkspurKit/NotchPace.h"

namespace larkspur {

// Exactly one interval later is no longer too early, so a flush at the time due() gives succeeds.
bool NotchPace::tooEarly(Instant now) const { return at_ && now - *at_ < interval; }

std::optional<int64_t> NotchPace::offer(int64_t item, Instant now) {
    if (shown_ == item) {
        pending_.reset();
        return std::nullopt;
    }
    if (tooEarly(now)) {
        pending_ = item;
        return std::nullopt;
    }
    shown_ = item;
    at_ = now;
    pending_.reset();
    return item;
}

std::optional<int64_t> NotchPace::flush(Instant now) {
    if (!pending_) return std::nullopt;
    if (pending_ == shown_) {
        pending_.reset();
        return std::nullopt;
    }
    if (tooEarly(now)) return std::nullopt;
    shown_ = pending_;
    at_ = now;
    pending_.reset();
    return shown_;
}

std::optional<NotchPace::Instant> NotchPace::due() const {
    if (!pending_ || !at_) return std::nullopt;
    return *at_ + interval;
}

void NotchPace::reset() {
    shown_.reset();
    at_.reset();
    pending_.reset();
}

}  // namespace larkspur
