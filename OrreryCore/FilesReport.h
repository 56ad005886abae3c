#pragma once
// The outcome of one files backup run of one source.
#include "OrreryCore/StopReason.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orrery {

struct FilesReport {
    int64_t copied = 0;        // files written to the drive (same content found there included)
    int64_t alreadyThere = 0;  // files found already in the backup
    int64_t gone = 0;          // entries of the source marked gone at the end of the run
    int64_t downloaded = 0;    // items downloaded from the cloud
    int64_t evicted = 0;       // items handed back to the cloud
    int64_t waiting = 0;       // cloud-only items left there for lack of room
    std::vector<std::string> skipped;  // relative paths whose backup failed
    std::optional<StopReason> stop;    // why the run ended early

    friend bool operator==(const FilesReport&, const FilesReport&) = default;
};

}  // namespace orrery
