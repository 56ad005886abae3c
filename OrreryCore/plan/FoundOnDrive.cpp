#include "OrreryCore/plan/FoundOnDrive.h"

#include "OrreryCore/plan/Relayout.h"

#include <optional>

namespace orrery {

namespace {

// Records the file found at `place` for the asset, making its entry when the plan has one
// for it, and saves the entry.
void record(const Action::Copy& copy, const Spot& spot, const std::string& place, int64_t size,
            const std::string& sha256, const Plan& plan, const AssetsById& assets,
            Catalog& catalog, CatalogStoring& store) {
    if (!catalog.entries.contains(copy.asset)) {
        const AssetRow* row = assets.find(copy.asset);
        auto planned = plan.newEntries.find(copy.asset);
        if (row && planned != plan.newEntries.end())
            catalog.entries.emplace(copy.asset, CatalogEntry{
                                                    .asset = *row,
                                                    .base = planned->second.base,
                                                    .complete = false,
                                                    .gone = false,
                                                    .original = planned->second.original,
                                                });
    }
    catalog.putFile(copy.asset, place, spot.role, size, sha256);
    auto entry = catalog.entries.find(copy.asset);
    if (entry != catalog.entries.end()) store.put(entry->second);
}

}  // namespace

int64_t foundOnDrive(const Plan& plan, const AssetsById& assets, Catalog& catalog,
                     DriveReader& drive, CatalogStoring& store, const DigestOf& digest) {
    int64_t count = 0;
    for (const auto& action : plan.actions) {
        const auto* copy = action.as<Action::Copy>();
        if (!copy) continue;
        std::optional<std::string> resourceSha;  // read at most once per action
        for (const auto& spot : copy->to) {
            if (spot.replacing) continue;
            for (const auto& place : Relayout::partners(spot.path, spot.role)) {
                std::optional<int64_t> size = drive.size(place);
                if (!size || (copy->resource.size && *copy->resource.size != *size)) continue;
                if (!resourceSha) {
                    try {
                        resourceSha = digest(copy->resource, copy->asset);
                    } catch (const std::exception&) {
                        // Not readable now: not found here; a later place tries again.
                        continue;
                    }
                }
                std::optional<std::string> onDrive = drive.sha256(place, [] { return false; });
                if (!onDrive || *onDrive != *resourceSha) continue;
                record(*copy, spot, place, *size, *resourceSha, plan, assets, catalog, store);
                ++count;
                break;
            }
        }
    }
    return count;
}

}  // namespace orrery
