#pragma once
// What the next run would copy, summed from its plan: new items, files, extra album
// copies and an estimate of the bytes.
#include <cstdint>

namespace orrery {

struct Plan;

struct RunPreview {
    int64_t items = 0;        // new items the run adds to the catalog
    int64_t bytes = 0;        // estimated bytes the run copies
    int64_t albumCopies = 0;  // extra copies of files into album folders
    int64_t files = 0;        // files the run copies

    // A copy whose size is not yet known is taken as the truncated average of the known
    // ones, or this many bytes when none is known. The sum stops at the largest int64_t.
    static constexpr int64_t unknownAverage = 5'000'000;

    static RunPreview make(const Plan& plan);

    friend bool operator==(const RunPreview&, const RunPreview&) = default;
};

}  // namespace orrery
