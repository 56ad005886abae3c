#include "OrreryCore/run/TimeLeft.h"

namespace orrery {

std::optional<double> TimeLeft::estimate(int64_t done, int64_t total, Date now) {
    if (!anchor) {
        anchor = Anchor{.at = now, .done = done};
        return std::nullopt;
    }
    double elapsed = now.sinceReference - anchor->at.sinceReference;
    // Compared rather than subtracted: counts from a caller are not trusted not to overflow.
    if (elapsed < minimumSpan || done <= anchor->done || done >= total) return std::nullopt;
    double gained = static_cast<double>(done) - static_cast<double>(anchor->done);
    return (static_cast<double>(total) - static_cast<double>(done)) / (gained / elapsed);
}

}  // namespace orrery
