#pragma once
// What a finished run returns.
#include "OrreryCore/model/BackupRunTypes.h"
#include "OrreryCore/model/JobCarry.h"
#include "OrreryCore/model/StopReason.h"

#include "LarkspurKit/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orrery {

struct RunReport {
    std::optional<StopReason> stop;  // absent when the run went to its end
    JobCarry carried;                // work carried over from earlier stopped runs
    int64_t downloaded = 0;
    int64_t planned = 0;       // copies the run planned
    int64_t copied = 0;        // files landed
    int64_t updated = 0;       // landed files that replace an older edit
    int64_t alreadyThere = 0;  // assets whose files were all on the drive before the backup in progress
    int64_t heldBack = 0;      // removals held back by the removal brake
    int64_t putBack = 0;       // missing files copied again
    int64_t missingHeld = 0;   // missing files not copied again because there were too many
    bool startedFresh = false;  // the record on the drive belonged to another library
    std::vector<std::string> conflicts;  // record files changed on the drive, or not written
    int64_t moved = 0;
    int64_t setAside = 0;
    int64_t removed = 0;
    int64_t adopted = 0;
    int64_t missing = 0;
    int64_t leftoverParts = 0;
    int64_t foundOnDrive = 0;
    int64_t keptDetails = 0;
    int64_t keptFolders = 0;
    std::vector<std::string> waitingForICloud;
    std::vector<BackupRunTypes::Skip> skipped;
    bool startupDiskLow = false;

    int64_t copiedWithCarry() const { return carried.files + copied; }
    int64_t plannedWithCarry() const { return carried.files + planned; }

    friend bool operator==(const RunReport&, const RunReport&) = default;
};

// Every member, as the application keeps the last run's report between its instances.
void to_json(larkspur::Json& json, const RunReport& report);
void from_json(const larkspur::Json& json, RunReport& report);

}  // namespace orrery
