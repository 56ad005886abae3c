/*
 * Estimates the bytes a plan needs on a drive, counting each unsized copy at the average of the
 * sized ones.
 */
#include "OrreryCore/run/RoomCheck.h"

#include "OrreryCore/Saturating.h"
namespace orrery::RoomCheck {

int64_t averageFileSize(const Plan& plan) {
    const int64_t known = plan.copyCount - plan.unknownSizes;
    return known >= 1 ? plan.knownBytes / known : 5'000'000;
}

int64_t need(const Plan& plan, int64_t floor, int64_t allocationUnit) {
    const int64_t unit = allocationUnit > 1 ? allocationUnit : 0;
    using Saturating::add, Saturating::times;
    // Three copies, one unsized, 200 known bytes, unit 10: 200 + 100 + 30 = 330, then 16 more,
    // then the floor.
    const int64_t bytes =
        add(add(plan.knownBytes, times(plan.unknownSizes, averageFileSize(plan))), times(plan.copyCount, unit));
    return add(add(bytes, bytes / 20), floor);
}

}  // namespace orrery::RoomCheck
