/*
 * Writes a plain-text report on the app, the drive, the library, the schedule and past backups
 * from a Facts value. The small helpers each turn one part into a piece of a line, and text()
 * joins the lines in a fixed order. Nothing is gathered here, so the report is only as current as
 * the facts passed in.
 */
#include "OrreryCore/texts/Diagnostics.h"

#include "LarkspurKit/Iso8601.h"

#include <charconv>
#include <stdexcept>

namespace orrery::Diagnostics {

namespace {

// Decimal gigabytes, not 2 to the power of 30.
constexpr int64_t bytesPerGB = 1'000'000'000;

std::string number(int64_t value) { return std::to_string(value); }

std::string flag(bool value) { return value ? "true" : "false"; }

// ISO 8601 in UTC with whole seconds. A date beyond what that form can write (not finite,
// or outside the years 0001 to 9999) is written as its seconds since the reference date,
// so the report still comes out.
std::string date(larkspur::Date when) {
    try {
        return larkspur::Iso8601::format(when);
    } catch (const std::out_of_range&) {
        // to_chars writes no terminating null, so the string is built up to the end it returns.
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, when.sinceReference).ptr;
        return std::string(buffer, end);
    }
}

std::string driveLine(const Facts& facts) {
    std::string line = "drive " + (facts.drive ? facts.drive->description() : std::string("none chosen"));
    if (facts.fsType) line += ", " + *facts.fsType;
    // The fraction is cut off, not rounded: 1,999,999,999 bytes read "1 GB free", and less than a
    // gigabyte reads 0.
    if (facts.free) line += ", " + number(*facts.free / bytesPerGB) + " GB free";
    return line;
}

std::string countsLine(const LibraryCounts& counts) {
    return "library " + number(counts.photos) + " photos, " + number(counts.videos) + " videos, " +
           number(counts.albums) + " albums";
}

std::string scheduleLine(const Schedule& schedule) {
    return "schedule onConnect " + flag(schedule.onConnect) + ", timed " + flag(schedule.nightly) + " " +
           std::string(rawValue(schedule.repeats)) + " at " + number(schedule.hour) + " weekday " +
           number(schedule.weekday) + " day " + number(schedule.day);
}

std::string historyLine(const HistoryEntry& entry) {
    // An entry without a stop reason is one that ran to its end.
    const std::string outcome = entry.stop ? std::string(entry.stop->caseName()) : std::string("finished");
    return "  " + date(entry.date) + " " + std::string(NotchPlan::caseName(entry.origin)) + " copied " +
           number(entry.copied) + " of " + number(entry.planned) + ", moved " + number(entry.moved) +
           ", set aside " + number(entry.setAside) + ", waiting " + number(entry.waiting) + ", skipped " +
           number(entry.skippedCount) + ", " + outcome;
}

}  // namespace

std::string text(const Facts& facts) {
    std::string out;
    auto line = [&out](const std::string& text) {
        out += text;
        out += '\n';
    };
    line("Orrery diagnostics");
    line("app " + facts.app);
    line("Linux " + facts.kernel);
    line("photos access " + facts.access);
    line(driveLine(facts));
    // Missing counts leave the line out, whereas a missing drive or last backup is put into words.
    if (facts.counts) line(countsLine(*facts.counts));
    line(scheduleLine(facts.schedule));
    line("last backup " + (facts.lastBackup ? date(*facts.lastBackup) : std::string("never")));
    // The number is that of all entries, even when fewer are listed below. The order is taken from
    // the facts as given; nothing is sorted here.
    line("history (newest first, " + std::to_string(facts.history.size()) + " kept)");
    for (size_t i = 0; i < facts.history.size() && i < historyLines; ++i) line(historyLine(facts.history[i]));
    return out;
}

}  // namespace orrery::Diagnostics
