#include "Orrery/model/LastRun.h"

#include "LarkspurKit/Json.h"

namespace orrery {

namespace json = larkspur::json;

void to_json(larkspur::Json& out, const LastRun& run) {
    json::put(out, "backupId", run.backupId);
    json::put(out, "report", run.report);
    json::put(out, "files", run.files);
}

void from_json(const larkspur::Json& in, LastRun& run) {
    run = LastRun{.backupId = json::required<std::string>(in, "backupId"),
                  .report = json::optional<RunReport>(in, "report"),
                  .files = json::optional<FilesReport>(in, "files")};
}

larkspur::JSONFileStore<LastRun> lastRunStore(const std::filesystem::path& folder, const std::string& subsystem) {
    return larkspur::JSONFileStore<LastRun>(folder / "last-run.json", subsystem);
}

}  // namespace orrery
