/*
 * Turns a finished plan into totals to show before a run, pricing copies of unknown size by those
 * of known size.
 */
#include "OrreryCore/plan/RunPreview.h"

#include "OrreryCore/model/Plan.h"
#include "OrreryCore/Saturating.h"

namespace orrery {

RunPreview RunPreview::make(const Plan& plan) {
    const int64_t known = plan.copyCount - plan.unknownSizes;
    // With 10 known bytes over 3 copies, 2 unknown ones add 3 each: 16 in all.
    const int64_t average = known >= 1 ? plan.knownBytes / known : unknownAverage;
    return RunPreview{
        .items = static_cast<int64_t>(plan.newEntries.size()),
        .bytes = Saturating::add(plan.knownBytes, Saturating::times(plan.unknownSizes, average)),
        .albumCopies = plan.extraCopies,
        .files = plan.copyCount,
    };
}

}  // namespace orrery
