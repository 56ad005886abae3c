#include "OrreryCore/PlannerAssets.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace orrery::BackupPlanner {

bool isEligible(const AssetRow& asset, bool includeHidden, const std::optional<std::set<std::string>>& only) {
    return (!asset.hidden || includeHidden) && (!only || only->contains(asset.id));
}

LibrarySnapshot eligibleAssets(const LibrarySnapshot& snapshot, bool includeHidden,
                               const std::optional<std::set<std::string>>& only) {
    LibrarySnapshot result{.albums = snapshot.albums};
    result.assets.reserve(snapshot.assets.size());
    for (const AssetRow& asset : snapshot.assets)
        if (isEligible(asset, includeHidden, only)) result.assets.push_back(asset);
    return result;
}

std::vector<AssetRow> uniqueAssets(const std::vector<AssetRow>& assets) {
    std::vector<AssetRow> result;
    result.reserve(assets.size());
    std::unordered_set<std::string> seen;
    for (const AssetRow& asset : assets)
        if (seen.insert(asset.id).second) result.push_back(asset);
    return result;
}

bool editChanged(const AssetRow& recorded, const AssetRow& current) {
    return recorded.adjusted != current.adjusted || recorded.edited != current.edited;
}

bool isKeptType(int64_t type) { return type != 8 && type != 11 && type != 12 && type != 19; }

std::vector<ResourceRow> keptResources(const std::vector<ResourceRow>& resources) {
    std::vector<ResourceRow> kept;
    std::ranges::copy_if(resources, std::back_inserter(kept), [](const ResourceRow& r) { return isKeptType(r.type); });
    return kept;
}

namespace {

// More expected folders lack the asset's files than hold files no longer expected: a
// stray folder's files can be moved into a missing one, only the rest needs new copies.
// An asset has a handful of files in one to three folders, and this runs for every asset of
// every run: short lists searched in place cost far less than sets.
bool foldersNeedCopies(const std::vector<CatalogFile>& current, const std::vector<std::string>& expected) {
    std::vector<std::string> present;  // distinct
    for (const CatalogFile& file : current) {
        std::string folder = file.folder();
        if (std::ranges::find(present, folder) == present.end()) present.push_back(std::move(folder));
    }
    const auto listed = [](const std::vector<std::string>& list, const std::string& folder) {
        return std::ranges::find(list, folder) != list.end();
    };
    const auto missing = std::ranges::count_if(expected, [&](const std::string& f) { return !listed(present, f); });
    const auto stray = std::ranges::count_if(present, [&](const std::string& f) { return !listed(expected, f); });
    return missing > stray;
}

}  // namespace

std::vector<std::string> needsResources(const LibrarySnapshot& snapshot,
                                        const std::map<std::string, CatalogEntry>& entries,
                                        const std::map<std::string, CatalogAlbum>& albums, const Layout& layout,
                                        bool includeHidden, const std::optional<std::set<std::string>>& only) {
    // The eligible assets: the snapshot's own list when every asset is, else a copy of those.
    std::vector<AssetRow> some;
    const bool all = std::ranges::all_of(snapshot.assets,
                                         [&](const AssetRow& asset) { return isEligible(asset, includeHidden, only); });
    if (!all) {
        some.reserve(snapshot.assets.size());
        std::ranges::copy_if(snapshot.assets, std::back_inserter(some),
                             [&](const AssetRow& asset) { return isEligible(asset, includeHidden, only); });
    }
    const std::vector<AssetRow>& eligible = all ? snapshot.assets : some;
    const auto albumFolders = layout.albumFolders(eligible, snapshot.albums, albums);
    const auto inAlbums = layout.albumFoldersByMember(snapshot.albums, albumFolders);

    // Only the first row of an identifier counts, but its folders are those of its last
    // row, as Layout::assetFolders has them.
    struct Rows {
        const AssetRow* first;
        const AssetRow* last;
    };
    std::unordered_map<std::string_view, Rows> rows;
    std::vector<const Rows*> order;  // the map's nodes stay where they are
    order.reserve(eligible.size());
    rows.reserve(eligible.size());
    for (const AssetRow& asset : eligible) {
        auto [it, added] = rows.try_emplace(asset.id, Rows{.first = &asset, .last = &asset});
        if (added)
            order.push_back(&it->second);
        else
            it->second.last = &asset;
    }

    MonthFolders months(layout);
    std::vector<std::string> monthFolder(1);
    std::vector<std::string> needed;
    for (const Rows* row : order) {
        const AssetRow& asset = *row->first;
        auto entry = entries.find(asset.id);
        if (entry == entries.end()) {
            needed.push_back(asset.id);
            continue;
        }
        const std::vector<CatalogFile> current = entry->second.currentFiles();
        if (current.empty() || !entry->second.complete || editChanged(entry->second.asset, asset)) {
            needed.push_back(asset.id);
            continue;
        }
        const std::vector<std::string>* expected = &monthFolder;
        if (auto album = inAlbums.find(asset.id); album != inAlbums.end())
            expected = &album->second;
        else
            monthFolder.front() = months.of(row->last->created);
        if (foldersNeedCopies(current, *expected)) needed.push_back(asset.id);
    }
    return needed;
}

}  // namespace orrery::BackupPlanner
