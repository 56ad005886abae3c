/*
 * Turns stored history entries into day groups and row texts. groups() titles each entry through
 * title() and gathers neighbours of equal title, while face() builds one row and takes its warning
 * and symbol from hasProblem() and originSymbol(). The results depend only on the arguments,
 * except that the shorter groups() asks for the user's date locale.
 */
#include "Orrery/views/core/HistoryRules.h"

#include "OrreryCore/texts/WordsDates.h"
#include "OrreryCore/texts/WordsHistory.h"
#include "OrreryCore/texts/WordsKey.h"

namespace orrery::views::HistoryRules {

namespace {

// The title of a run that ended at `date`, `yesterday` being now less one calendar day.
std::string title(larkspur::Date date, const Calendar::Components& today, const Calendar::Components& yesterday,
                  const Calendar& calendar, std::string_view locale) {
    // Calendar days are compared, not elapsed hours: at 00:10 a run that ended at 23:50 is already
    // Yesterday.
    const Calendar::Components day = calendar.components(date);
    if (day == today) return Words::key::historyToday();
    if (day == yesterday) return Words::key::historyYesterday();
    return Words::abbreviatedDate(date, calendar, locale);
}

}  // namespace

std::vector<Group> groups(const std::vector<HistoryEntry>& entries, larkspur::Date now, const Calendar& calendar,
                          std::string_view locale) {
    const Calendar::Components today = calendar.components(now);
    // Without a day before, now stands in for it: whatever ended today is already Today.
    const Calendar::Components yesterday = calendar.components(calendar.addingDays(now, -1).value_or(now));
    std::vector<Group> all;
    for (const HistoryEntry& entry : entries) {
        std::string titled = title(entry.date, today, yesterday, calendar, locale);
        // Only the last group is compared, so the input order decides the grouping: titles Today,
        // Today, Yesterday give two groups, of two rows and one.
        if (all.empty() || all.back().title != titled) all.push_back(Group{.title = std::move(titled)});
        all.back().rows.push_back(entry);
    }
    return all;
}

std::vector<Group> groups(const std::vector<HistoryEntry>& entries, larkspur::Date now, const Calendar& calendar) {
    return groups(entries, now, calendar, Words::dateLocale());
}

bool hasProblem(const HistoryEntry& entry) { return entry.stop.has_value() || entry.skippedCount > 0; }

RowFace face(const HistoryEntry& entry, const Calendar& calendar, std::string_view locale, bool listsOpen) {
    RowFace row{
        .problem = hasProblem(entry),
        .details = Words::historyDetails(entry),
        .time = Words::shortTime(entry.date, calendar, locale),
        .originSymbol = originSymbol(entry.origin),
        .origin = Words::historyOrigin(entry.origin),
        .startsOpen = listsOpen && !entry.skipped.empty(),
    };
    // The count decides whether there is a block, not the names: an entry that counts skipped
    // files but stores no names still gets one, with empty rows.
    if (entry.skippedCount >= 1) {
        SkippedBlock block;
        std::string count = Words::key::footSkipped(entry.skippedCount);
        // The details are searched for the very same sentence, so the row does not say the count
        // twice.
        if (row.details.find(count) == std::string::npos) block.count = std::move(count);
        for (const HistoryEntry::Skipped& skipped : entry.skipped)
            block.rows.push_back(Words::historySkippedRow(skipped.name, skipped.reason));
        row.skipped = std::move(block);
    }
    return row;
}

std::string originSymbol(NotchPlan::Origin origin) {
    switch (origin) {
        case NotchPlan::Origin::manual: return "hand.tap";
        case NotchPlan::Origin::nightly: return "moon.stars";
        case NotchPlan::Origin::connected: return "externaldrive";
    }
    // Only a value outside the enumeration gets here; it takes the symbol of a run by hand.
    return "hand.tap";
}

std::string runsLine(const std::vector<HistoryEntry>& entries, std::string_view fallbackDrive) {
    if (entries.empty()) return {};
    // The entries are expected newest first, so the front one names the drive for the whole line.
    const std::string& drive = entries.front().drive;
    return Words::key::historyRuns(static_cast<int64_t>(entries.size()), drive.empty() ? fallbackDrive : drive);
}

}  // namespace orrery::views::HistoryRules
