#pragma once
// How far a stopped backup came: the files it had done of the files of its run.
#include <cstdint>

namespace orrery {

struct ResumeCounts {
    int64_t done = 0;
    int64_t total = 0;

    friend bool operator==(const ResumeCounts&, const ResumeCounts&) = default;
};

}  // namespace orrery
