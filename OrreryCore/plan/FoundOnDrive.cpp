#include "OrreryCore/plan/FoundOnDrive.h"

#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/plan/Relayout.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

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

// The name keys of each folder of the drive, listed once: a place whose key its folder does
// not list holds nothing, and costs no look of its own. A folder that cannot be listed
// (for another reason than being missing) leaves every place in it to be asked.
class FolderKeys {
public:
    explicit FolderKeys(DriveReader& drive) : drive_(drive) {}

    bool mayHold(const std::string& place) {
        const std::string folder(PathRules::parentFolder(place));
        auto found = keys_.find(folder);
        if (found == keys_.end()) {
            std::optional<std::unordered_set<std::string>> keys;
            try {
                keys.emplace();
                for (const std::string& name : drive_.names(folder)) keys->insert(foldedName(name));
            } catch (const DriveError& error) {
                if (error.failure().is<DriveFailure::Gone>()) throw;
                keys.reset();
            }
            found = keys_.emplace(folder, std::move(keys)).first;
        }
        return !found->second || found->second->contains(foldedName(PathRules::lastComponent(place)));
    }

private:
    DriveReader& drive_;
    std::unordered_map<std::string, std::optional<std::unordered_set<std::string>>> keys_;
};

}  // namespace

int64_t foundOnDrive(const Plan& plan, const AssetsById& assets, Catalog& catalog,
                     DriveReader& drive, CatalogStoring& store, const DigestOf& digest) {
    int64_t count = 0;
    FolderKeys listed(drive);
    for (const auto& action : plan.actions) {
        const auto* copy = action.as<Action::Copy>();
        if (!copy) continue;
        std::optional<std::string> resourceSha;  // read at most once per action
        for (const auto& spot : copy->to) {
            if (spot.replacing) continue;
            for (const auto& place : Relayout::partners(spot.path, spot.role)) {
                if (!listed.mayHold(place)) continue;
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
