#pragma once
// The texts that follow one backup run and depend on a value: its phase, its sizes, the
// time left, the summary of a finished run, why it stopped and why a file was skipped.
#include "OrreryCore/model/BackupRunTypes.h"
#include "OrreryCore/run/RunProgress.h"
#include "OrreryCore/model/RunReport.h"
#include "OrreryCore/model/StopReason.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrery::Words {

// What the run is doing: looking, copying or finishing.
std::string progressPhase(RunProgress::Phase phase);

// The bytes done of the bytes of the run; "About …" when the sizes are only estimates.
std::string progressSize(int64_t done, int64_t total, bool known);

// The time left for an estimate in seconds: under a minute below 60 s, then whole minutes
// up to 59, then whole hours, each rounded half away from zero. None without an estimate,
// and none for one that is not a finite number; a huge one stops at a very large count
// of hours rather than overflow.
std::optional<std::string> timeLeft(std::optional<double> seconds);

// The summary of a finished run on the drive named `drive`, one line for each thing worth
// saying, in a fixed order; empty when there is nothing to say.
std::vector<std::string> doneLines(const RunReport& report, std::string_view drive);

// The full sentence for a run that stopped for `reason` on the drive named `drive`. A
// failure's own message is not shown.
std::string stopLine(const StopReason& reason, std::string_view drive);

// Why one file could not be copied. A failure's own message is not shown.
std::string skipReason(const BackupRunTypes::Skip::Reason& reason);

}  // namespace orrery::Words
