#pragma once
// The seconds a running backup has left, from its average pace since an anchor.
#include "LarkspurKit/Date.h"

#include <cstdint>
#include <optional>

namespace orrery {

using larkspur::Date;

struct TimeLeft {
    // The moment and the running count at which the estimate started.
    struct Anchor {
        Date at;
        int64_t done = 0;
        friend bool operator==(const Anchor&, const Anchor&) = default;
    };

    // The shortest span, in seconds, over which a pace is taken.
    static constexpr double minimumSpan = 30;

    // Absent at first and after reset(); set by the next estimate().
    std::optional<Anchor> anchor;

    void reset() { anchor.reset(); }

    // The seconds left for `total - done` at the average pace since the anchor; none on
    // the first call (which sets the anchor), before `minimumSpan` has passed, without
    // progress since the anchor, or once nothing is left. The anchor stays until reset().
    std::optional<double> estimate(int64_t done, int64_t total, Date now);

    friend bool operator==(const TimeLeft&, const TimeLeft&) = default;
};

}  // namespace orrery
