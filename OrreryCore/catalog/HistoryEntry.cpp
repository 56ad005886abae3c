/*
 * Condenses a run's report into a history entry and carries entries to and from JSON. The counts
 * are taken over as they are, while failure texts are dropped or shortened and the list of skips
 * is cut, so that a run with very many failures does not swell the history. History::adding later
 * asks the finished entry whether it is empty before giving it a place. Writer and reader must
 * agree on the keys.
 */
#include "OrreryCore/catalog/HistoryEntry.h"

#include "LarkspurKit/Json.h"
#include "LarkspurKit/Unicode.h"
#include "LarkspurKit/Uuid.h"

#include <algorithm>

namespace orrery {

namespace json = larkspur::json;

namespace {

using Reason = BackupRunTypes::Skip::Reason;

// A failed stop becomes one with an empty text rather than no stop, so the entry still tells that
// the run failed and does not count as empty. Other stops pass unchanged.
std::optional<StopReason> withoutText(const std::optional<StopReason>& stop) {
    if (stop && stop->is<StopReason::Failed>()) return StopReason::failed("");
    return stop;
}

// The text cut by whole characters to at most `limit` UTF-16 code units.
std::string bounded(const std::string& text, int64_t limit) {
    if (larkspur::Unicode::utf16Length(text) <= limit) return text;
    const auto bounds = larkspur::Unicode::graphemeBounds(text);
    // The cut is a byte offset into the string, while the units count UTF-16 code units; the two
    // part ways as soon as the text is not plain ASCII.
    size_t cut = 0;
    int64_t units = 0;
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        units += larkspur::Unicode::utf16Length(std::string_view(text).substr(bounds[i], bounds[i + 1] - bounds[i]));
        // A character that would pass the limit is left out whole. With a limit of 300, 299 units
        // taken and a two-unit emoji next, the sum is 301, so the cut stays after the 299.
        if (units > limit) break;
        cut = bounds[i + 1];
    }
    return text.substr(0, cut);
}

// Only a failed reason has its text cut; the others are handed back as they are.
Reason boundedText(const Reason& reason) {
    const auto* failed = std::get_if<Reason::Failed>(&reason.value);
    return failed ? Reason::failed(bounded(failed->text, HistoryEntry::reasonTextLimit)) : reason;
}

}  // namespace

HistoryEntry HistoryEntry::make(const RunReport& report, larkspur::Date date, std::string backupId, std::string drive,
                                NotchPlan::Origin origin) {
    HistoryEntry entry{
        .id = larkspur::Uuid::make(),
        .date = date,
        .backupId = std::move(backupId),
        .drive = std::move(drive),
        .origin = origin,
        .copied = report.copied,
        .planned = report.planned,
        .moved = report.moved,
        .setAside = report.setAside,
        .waiting = static_cast<int64_t>(report.waitingForICloud.size()),
        .stop = withoutText(report.stop),
        .skippedCount = static_cast<int64_t>(report.skipped.size()),
    };
    // Only the names are limited, as the count above is taken from the whole report: a run with
    // 250 skips lists the first 100 and still counts 250.
    const size_t kept = std::min(report.skipped.size(), skippedLimit);
    entry.skipped.reserve(kept);
    for (size_t i = 0; i < kept; ++i)
        entry.skipped.push_back({.name = report.skipped[i].name, .reason = boundedText(report.skipped[i].reason)});
    return entry;
}

bool HistoryEntry::isEmpty() const {
    // The count of skips is tested, not the list, and any stop at all makes the entry worth
    // keeping.
    return !stop && copied == 0 && moved == 0 && setAside == 0 && waiting == 0 && skippedCount == 0;
}

void to_json(larkspur::Json& out, const HistoryEntry::Skipped& skipped) {
    json::put(out, "name", skipped.name);
    json::put(out, "reason", skipped.reason);
}

void from_json(const larkspur::Json& in, HistoryEntry::Skipped& skipped) {
    skipped.name = json::required<std::string>(in, "name");
    skipped.reason = json::required<Reason>(in, "reason");
}

void to_json(larkspur::Json& out, const HistoryEntry& entry) {
    json::put(out, "id", entry.id);
    json::put(out, "date", entry.date);
    json::put(out, "backupId", entry.backupId);
    json::put(out, "drive", entry.drive);
    json::put(out, "origin", entry.origin);
    json::put(out, "copied", entry.copied);
    json::put(out, "planned", entry.planned);
    json::put(out, "moved", entry.moved);
    json::put(out, "setAside", entry.setAside);
    json::put(out, "waiting", entry.waiting);
    json::put(out, "stop", entry.stop);
    json::put(out, "skipped", entry.skipped);
    json::put(out, "skippedCount", entry.skippedCount);
}

void from_json(const larkspur::Json& in, HistoryEntry& entry) {
    entry.id = json::required<std::string>(in, "id");
    entry.date = json::required<larkspur::Date>(in, "date");
    entry.backupId = json::required<std::string>(in, "backupId");
    entry.drive = json::required<std::string>(in, "drive");
    entry.origin = json::required<NotchPlan::Origin>(in, "origin");
    entry.copied = json::required<int64_t>(in, "copied");
    entry.planned = json::required<int64_t>(in, "planned");
    entry.moved = json::required<int64_t>(in, "moved");
    entry.setAside = json::required<int64_t>(in, "setAside");
    entry.waiting = json::required<int64_t>(in, "waiting");
    // The one member that may be absent, since a run that was not stopped has none.
    entry.stop = json::optional<StopReason>(in, "stop");
    entry.skipped = json::required<std::vector<HistoryEntry::Skipped>>(in, "skipped");
    // Read from its own key and not worked out from the list, which may hold fewer skips than the
    // run had.
    entry.skippedCount = json::required<int64_t>(in, "skippedCount");
}

}  // namespace orrery
