#pragma once
// Planning a photos run: from one reading of the library, the resource lists the run has
// read, the catalog of the backup and the run's options, the plan of the run.
//
// Asset by asset it decides which files are new and where they go, which files move
// because the asset's folders changed or because it came back from the Removed folder,
// which files an edit replaces, which files no longer stand for their asset, and which
// assets left the library; and it sums what the copies need. It reads no clock, no drive
// and no library: equal inputs give equal plans.
#include "LarkspurKit/Date.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/Plan.h"

#include <map>
#include <string>
#include <vector>

namespace orrery::BackupPlanner {

// The plan of a run. An asset without a list in `resources` is planned from the catalog
// alone: it gets moves and marks, but no copies, and is not settled when it would need
// some. Never fails.
Plan plan(const LibrarySnapshot& snapshot, const std::map<std::string, std::vector<ResourceRow>>& resources,
          const Catalog& catalog, const PlanOptions& options);

// The dated folder inside the Removed folder for a run on `runDate`, in the layout's
// calendar: "Removed from Photos/2026-12-13".
std::string removedFolderName(larkspur::Date runDate, const Layout& layout);

}  // namespace orrery::BackupPlanner
