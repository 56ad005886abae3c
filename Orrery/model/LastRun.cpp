/*
 * Keeps one record for each backup, newest first, and maps that list to JSON with the front
 * record's members at the top level. keep maintains the order and the uniqueness; reading restores
 * both by asking of about the records already taken.
 */
#include "Orrery/model/LastRun.h"

#include "LarkspurKit/Json.h"

#include <algorithm>
#include <stdexcept>

namespace orrery {

namespace json = larkspur::json;

// The pointer leads into runs, so a later keep can leave it dangling.
const LastRun* LastRuns::of(const std::string& backupId) const {
    const auto found = std::ranges::find(runs, backupId, &LastRun::backupId);
    return found == runs.end() ? nullptr : &*found;
}

void LastRuns::keep(LastRun run) {
    // Erased before the insert, since afterwards the new record would match too. Renewing one of
    // 32 backups leaves 32; a new backup makes 33, and the resize drops the last, the oldest.
    std::erase_if(runs, [&](const LastRun& kept) { return kept.backupId == run.backupId; });
    runs.insert(runs.begin(), std::move(run));
    if (runs.size() > limit) runs.resize(limit);
}

void to_json(larkspur::Json& out, const LastRun& run) {
    json::put(out, "backupId", run.backupId);
    json::put(out, "report", run.report);
    json::put(out, "files", run.files);
    json::put(out, "lastBackup", run.lastBackup);
}

void from_json(const larkspur::Json& in, LastRun& run) {
    run = LastRun{.backupId = json::required<std::string>(in, "backupId"),
                  .report = json::optional<RunReport>(in, "report"),
                  .files = json::optional<FilesReport>(in, "files"),
                  .lastBackup = json::optional<LastBackup>(in, "lastBackup")};
}

void to_json(larkspur::Json& out, const LastRuns& runs) {
    // The newest record supplies the top-level members, so an empty list has no form in the file.
    if (runs.runs.empty()) throw std::invalid_argument("no last run to keep");
    to_json(out, runs.runs.front());
    if (runs.runs.size() > 1) json::put(out, "others", std::vector<LastRun>(runs.runs.begin() + 1, runs.runs.end()));
}

void from_json(const larkspur::Json& in, LastRuns& runs) {
    LastRun newest;
    from_json(in, newest);
    runs.runs = {std::move(newest)};
    for (LastRun& other : json::optional<std::vector<LastRun>>(in, "others").value_or(std::vector<LastRun>{})) {
        // The first record read of a backup wins, so the one at the top is never replaced by an
        // entry under "others".
        if (!runs.of(other.backupId)) runs.runs.push_back(std::move(other));
    }
}

larkspur::JSONFileStore<LastRuns> lastRunStore(const std::filesystem::path& folder, const std::string& subsystem) {
    return larkspur::JSONFileStore<LastRuns>(folder / "last-run.json", subsystem);
}

}  // namespace orrery
