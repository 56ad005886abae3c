#pragma once
// What the history window decides without a display: the runs of the current backup in
// groups of one day each, titled "Today", "Yesterday" or the date, and the face of each
// run's row: its details, time, origin, whether it had a problem, and its block of skipped
// files.
#include "LarkspurKit/Date.h"
#include "OrreryCore/model/Calendar.h"
#include "OrreryCore/catalog/HistoryEntry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrery::views::HistoryRules {

// Runs of one day, in the order they were given.
struct Group {
    std::string title;
    std::vector<HistoryEntry> rows;

    friend bool operator==(const Group&, const Group&) = default;
};

// The entries (newest first) walked in the given order: each is titled "Today" when it
// ended on the calendar day of `now`, "Yesterday" on the day before (none is, when the
// calendar cannot compute that day), else its date in the abbreviated style without time,
// in `locale`. An entry joins the last group when their titles are equal, else opens a new
// one. Nothing is sorted: entries out of order can make two groups of one title.
std::vector<Group> groups(const std::vector<HistoryEntry>& entries, larkspur::Date now, const Calendar& calendar,
                          std::string_view locale);
// The same in the user's locale for dates.
std::vector<Group> groups(const std::vector<HistoryEntry>& entries, larkspur::Date now, const Calendar& calendar);

// Whether the run shows the warning symbol: it stopped early or left files uncopied.
bool hasProblem(const HistoryEntry& entry);

// The block of files a run left uncopied, when it left any.
struct SkippedBlock {
    // "%lld couldn't be copied" for every skipped file; none when the details already say it.
    std::optional<std::string> count;
    // One line per stored name ("IMG_1.heic: No longer in Photos"), in stored order: at
    // most the first 100, however many were skipped.
    std::vector<std::string> rows;

    friend bool operator==(const SkippedBlock&, const SkippedBlock&) = default;
};

// One run's row as the history window draws it.
struct RowFace {
    bool problem = false;
    std::string details;
    std::string time;          // short time style, no date
    std::string originSymbol;  // the kit symbol beside the origin
    std::string origin;
    std::optional<SkippedBlock> skipped;
    // Whether the list of skipped names starts open: only when lists start open and there
    // are names to show.
    bool startsOpen = false;

    friend bool operator==(const RowFace&, const RowFace&) = default;
};

RowFace face(const HistoryEntry& entry, const Calendar& calendar, std::string_view locale, bool listsOpen);

// The symbol of what started a run: a click for a run by hand, the night for the nightly
// schedule, the drive for a drive connected.
std::string originSymbol(NotchPlan::Origin origin);

// The header's line under the title: "%lld backups to %@" with the number of runs and the
// drive of the newest (`fallbackDrive` when that is empty); empty without runs.
std::string runsLine(const std::vector<HistoryEntry>& entries, std::string_view fallbackDrive);

}  // namespace orrery::views::HistoryRules
