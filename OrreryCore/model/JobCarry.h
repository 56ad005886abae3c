#pragma once
// The progress a stopped run hands on, so that the next run of the same backup goes on
// counting instead of starting again at zero.
#include "LarkspurKit/JsonFwd.h"

#include <cstdint>

namespace orrery {

struct JobCarry {
    int64_t files = 0;       // files already copied
    int64_t bytes = 0;       // bytes already copied
    int64_t total = 0;       // files of the whole backup in progress
    int64_t totalBytes = 0;  // expected bytes of the whole backup in progress
    int64_t downloaded = 0;  // files already downloaded from iCloud
    // Assets whose every file the carried runs landed: the next run finds them on the drive
    // already, but they were not there before the backup in progress began. (A carry
    // recorded before it was counted reads 0.)
    int64_t assets = 0;

    friend bool operator==(const JobCarry&, const JobCarry&) = default;
};

void to_json(larkspur::Json& json, const JobCarry& carry);
void from_json(const larkspur::Json& json, JobCarry& carry);

}  // namespace orrery
