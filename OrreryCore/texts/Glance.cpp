/*
 * Builds the summary from one library snapshot, taken first and shared by the planner, the year
 * strip and the recent list, so the parts describe the same library. The snapshot and the catalog
 * decide which resource lists to fetch, and those lists feed the plan. The plan then gives the
 * preview and goes into the year count. Stops are checked between these steps by throwing
 * Cancelled.
 */
#include "OrreryCore/texts/Glance.h"

#include "OrreryCore/plan/BackupPlanner.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/texts/DriveCard.h"
#include "OrreryCore/model/PhotoSource.h"
#include "OrreryCore/plan/PlannerAssets.h"
#include "OrreryCore/run/Recent.h"
#include "OrreryCore/run/RunSettings.h"
#include "OrreryCore/texts/YearStrip.h"

#include <algorithm>

namespace orrery {

namespace {

void endIfStopped(const std::stop_token& stop) {
    if (stop.stop_requested()) throw Cancelled();
}

// The resource lists the plan needs; the source is asked only when some asset needs them.
std::map<std::string, std::vector<ResourceRow>> neededResources(PhotoSource& source, const LibrarySnapshot& snapshot,
                                                                const Catalog& catalog, const RunSettings& settings,
                                                                const std::stop_token& stop) {
    const std::vector<std::string> needed = BackupPlanner::needsResources(
        snapshot, catalog.entries, catalog.albums, settings.layout, settings.includeHidden, settings.only);
    // The call above takes no stop token, so a stop requested meanwhile is caught here, before the
    // source is asked.
    endIfStopped(stop);
    if (needed.empty()) return {};
    return source.resources(needed, stop);
}

// Layout, includeHidden and only must be the settings neededResources used, or the plan could want
// resource lists that were not fetched.
PlanOptions planOptions(const RunSettings& settings) {
    return PlanOptions{
        .layout = settings.layout,
        .removedFolder = settings.removedFolder,
        .includeHidden = settings.includeHidden,
        .only = settings.only,
        .runDate = settings.runDate,
    };
}

// The assets with a file (set aside or not) whose path is queued to be copied again.
std::set<std::string> queuedAssets(const Catalog& catalog, const std::set<std::string>& queued) {
    std::set<std::string> assets;
    // With nothing queued no file can match, so the walk over the catalog is skipped.
    if (queued.empty()) return assets;
    for (const auto& [id, entry] : catalog.entries)
        if (std::ranges::any_of(entry.files, [&](const CatalogFile& file) { return queued.contains(file.path); }))
            assets.insert(id);
    return assets;
}

}  // namespace

Glance Glance::make(PhotoSource& source, const Catalog* catalog, const RunSettings& settings,
                    const std::set<std::string>& queued, const std::vector<std::string>& recent,
                    std::stop_token stop) {
    const LibrarySnapshot snapshot = source.snapshot(stop);
    // Has to live as long as `record`, which refers to it when there is no catalog.
    const Catalog empty;
    const Catalog& record = catalog != nullptr ? *catalog : empty;
    const auto resources = neededResources(source, snapshot, record, settings, stop);
    endIfStopped(stop);
    const Plan plan = BackupPlanner::plan(snapshot, resources, record, planOptions(settings));
    return Glance{
        .preview = RunPreview::make(plan),
        .years = YearStrip::count(&snapshot.assets, record.entries, &plan, settings.includeHidden,
                                  settings.layout.calendar, queuedAssets(record, queued)),
        .backupBytes = DriveCard::backupBytes(record.entries),
        .recent = Recent::list(recent, record.entries, &snapshot.assets, recentLimit),
    };
}

}  // namespace orrery
