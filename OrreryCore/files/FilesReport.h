#pragma once
// The outcome of one files backup run of one source.
#include "OrreryCore/model/StopReason.h"

#include "LarkspurKit/JsonFwd.h"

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
    // Listed files neither in the backup nor skipped when the run ended: those of the items
    // left in the cloud, and those a stop kept the run from (a source it never listed counts
    // none).
    int64_t left = 0;
    std::vector<std::string> skipped;  // relative paths whose backup failed
    std::optional<StopReason> stop;    // why the run ended early

    // Adds another run's counts and skipped paths; its stop becomes this one's when this
    // one has none yet.
    void add(const FilesReport& other) {
        copied += other.copied;
        alreadyThere += other.alreadyThere;
        gone += other.gone;
        downloaded += other.downloaded;
        evicted += other.evicted;
        waiting += other.waiting;
        left += other.left;
        skipped.insert(skipped.end(), other.skipped.begin(), other.skipped.end());
        if (other.stop && !stop) stop = other.stop;
    }

    friend bool operator==(const FilesReport&, const FilesReport&) = default;
};

void to_json(larkspur::Json& json, const FilesReport& report);
void from_json(const larkspur::Json& json, FilesReport& report);

}  // namespace orrery
