#pragma once
// The last run's reports, kept in the state folder ("last-run.json") so that an instance
// started later (by a verb, at login) says of that run what the instance that ran it said:
// the photos run's report, none once it was cleared, and the files run's after it, of the
// backup they were of. Without the file, or for another backup, an instance knows of the
// last run what the history tells.
#include "LarkspurKit/JSONFileStore.h"
#include "LarkspurKit/JsonFwd.h"
#include "OrreryCore/files/FilesReport.h"
#include "OrreryCore/model/RunReport.h"

#include <filesystem>
#include <optional>
#include <string>

namespace orrery {

struct LastRun {
    std::string backupId;
    std::optional<RunReport> report;
    std::optional<FilesReport> files;
    friend bool operator==(const LastRun&, const LastRun&) = default;
};

void to_json(larkspur::Json& json, const LastRun& run);
void from_json(const larkspur::Json& json, LastRun& run);

// The record's file in the state folder `folder`; an unreadable one is moved aside and
// logged under `subsystem`.
larkspur::JSONFileStore<LastRun> lastRunStore(const std::filesystem::path& folder, const std::string& subsystem);

}  // namespace orrery
