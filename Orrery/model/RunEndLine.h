#pragma once
// The line the log gets when a run ends, one per run: how it ended, what it added, skipped
// and left, and how long it took from the moment it was asked for. The journal gets the
// same facts as fields of their own (ORRERY_RUN_KIND, ORRERY_RUN_END, ORRERY_ADDED,
// ORRERY_CARRIED, ORRERY_UPDATED, ORRERY_SKIPPED, ORRERY_LEFT, ORRERY_SECONDS), in the
// category "run".
#include "OrreryCore/model/StopReason.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orrery::RunEndLine {

struct Facts {
    std::string kind;                // "backup" (the photos) or "files backup"
    std::optional<StopReason> stop;  // none: the run went to its end
    // What asked for a user's stop when it was not the user: the application's end, by a
    // signal ("SIGTERM") or with its session ("sessionEnd"); it names the end in its place.
    std::optional<std::string> stoppedBy;
    int64_t added = 0;    // files this run put on the drive
    int64_t carried = 0;  // files the stopped runs it carried on had put there before it
    int64_t updated = 0;  // of this run's, new edits that replace older copies
    int64_t skipped = 0;  // items left out after every retry
    int64_t left = 0;     // planned files not on the drive when the run ended
    double seconds = 0;
};

// The line's text.
std::string text(const Facts& facts);

// Writes the line under `subsystem`.
void write(const std::string& subsystem, const Facts& facts);

}  // namespace orrery::RunEndLine
