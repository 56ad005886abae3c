#pragma once
// The last run's reports of each backup, kept in the state folder ("last-run.json") so that
// an instance started later (by a verb, at login), or this one after the destination went
// to another folder and back, says of a backup's last run what the instance that ran it
// said: the photos run's report, none once it was cleared, the files run's after it, and
// the last backup's date and count. Without a record for the destination's backup, an
// instance knows of its last run what the history tells.
//
// The file holds the newest record's members at its top, as the file of one record did, so
// that a file written before, and an instance that reads one record, still read it; the
// other backups' records follow under "others", newest first.
#include "LarkspurKit/JSONFileStore.h"
#include "LarkspurKit/JsonFwd.h"
#include "Orrery/model/ModelRecords.h"
#include "OrreryCore/files/FilesReport.h"
#include "OrreryCore/model/RunReport.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orrery {

struct LastRun {
    std::string backupId;
    std::optional<RunReport> report;
    std::optional<FilesReport> files;
    // Absent in records written before it was kept, and before the backup's first run.
    std::optional<LastBackup> lastBackup;
    friend bool operator==(const LastRun&, const LastRun&) = default;
};

struct LastRuns {
    // Newest first, one a backup.
    std::vector<LastRun> runs;

    // The most backups kept; the one whose run is oldest goes first.
    static constexpr std::size_t limit = 32;

    // The record of the backup `backupId`; none when none is kept.
    const LastRun* of(const std::string& backupId) const;
    // `run` becomes its backup's record, the newest.
    void keep(LastRun run);

    friend bool operator==(const LastRuns&, const LastRuns&) = default;
};

void to_json(larkspur::Json& json, const LastRun& run);
void from_json(const larkspur::Json& json, LastRun& run);
// Never written without a record.
void to_json(larkspur::Json& json, const LastRuns& runs);
void from_json(const larkspur::Json& json, LastRuns& runs);

// The records' file in the state folder `folder`; an unreadable one is moved aside and
// logged under `subsystem`.
larkspur::JSONFileStore<LastRuns> lastRunStore(const std::filesystem::path& folder, const std::string& subsystem);

}  // namespace orrery
