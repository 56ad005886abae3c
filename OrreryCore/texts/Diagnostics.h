#pragma once
// The plain-text diagnostics report: fixed English labels, values in their plain machine
// form (case names, decimal integers, true or false, ISO 8601 dates), nothing localised.
// The application gathers the facts and writes the text to its diagnostic file.
#include "LarkspurKit/Date.h"
#include "OrreryCore/destination/DriveUse.h"
#include "OrreryCore/catalog/HistoryEntry.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/run/Schedule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orrery::Diagnostics {

struct Facts {
    std::string app;     // the application's version, "1.4 (212)"
    std::string kernel;  // the operating system's kernel release, "6.1.0-28-amd64"
    std::string access;  // the case name of the photo source's access state
    std::optional<DriveUse> drive;        // the verdict on the destination; none when none is chosen
    std::optional<std::string> fsType;    // the destination volume's file-system type
    std::optional<int64_t> free;          // free bytes on the destination's volume
    std::optional<LibraryCounts> counts;  // the library's totals
    Schedule schedule;
    std::optional<larkspur::Date> lastBackup;  // the last backup to the destination
    std::vector<HistoryEntry> history;         // newest first

    friend bool operator==(const Facts&, const Facts&) = default;
};

// The most history entries the report lists; its count line counts them all.
inline constexpr size_t historyLines = 20;

// The report: one line per fact, each ended by a line feed. Reads only its argument and
// never fails.
std::string text(const Facts& facts);

}  // namespace orrery::Diagnostics
