#include "OrreryCore/plan/PlannerAssets.h"

#include "LarkspurKit/SplitWork.h"
#include "OrreryCore/model/PathRules.h"
#include "OrreryCore/plan/UniqueAssets.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace orrery::BackupPlanner {

bool isEligible(const AssetRow& asset, bool includeHidden, const std::optional<std::set<std::string>>& only) {
    return (!asset.hidden || includeHidden) && (!only || only->contains(asset.id));
}

std::vector<const AssetRow*> eligibleAssets(const std::vector<AssetRow>& assets, bool includeHidden,
                                            const std::optional<std::set<std::string>>& only) {
    std::vector<const AssetRow*> eligible;
    eligible.reserve(assets.size());
    // Mostly nothing is left out: then no row is asked.
    const bool filtered = only || (!includeHidden && std::ranges::any_of(assets, &AssetRow::hidden));
    for (const AssetRow& asset : assets)
        if (!filtered || isEligible(asset, includeHidden, only)) eligible.push_back(&asset);
    return eligible;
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

// Slots below which a range is not worth a thread of its own.
constexpr size_t slotsPerRange = 8192;

// More expected folders lack the asset's current files than hold files no longer expected:
// a stray folder's files can be moved into a missing one, only the rest needs new copies.
// An asset has a handful of files in one to three folders, and this runs for every asset of
// every run: short lists searched in place, of views into the catalog's paths, cost far
// less than sets of folder names made anew.
bool foldersNeedCopies(const CatalogEntry& entry, const std::vector<std::string>& expected) {
    constexpr size_t inPlace = 8;
    std::array<std::string_view, inPlace> few;
    std::vector<std::string_view> more;
    size_t count = 0;
    const auto at = [&](size_t i) { return i < inPlace ? few[i] : more[i - inPlace]; };
    const auto listed = [&](std::string_view folder) {
        for (size_t i = 0; i < count; ++i)
            if (at(i) == folder) return true;
        return false;
    };
    for (const CatalogFile& file : entry.files) {
        if (!(!file.gone || (entry.gone && file.departed))) continue;  // not current
        // The file's photo folder, as CatalogFile::folder has it.
        std::string_view folder = PathRules::parentFolder(file.path);
        if (Layout::isExtrasFolder(folder)) folder = PathRules::parentFolder(folder);
        if (listed(folder)) continue;
        if (count < inPlace)
            few[count] = folder;
        else
            more.push_back(folder);
        ++count;
    }
    const auto missing = std::ranges::count_if(expected, [&](const std::string& f) { return !listed(f); });
    int64_t stray = 0;
    for (size_t i = 0; i < count; ++i)
        if (std::ranges::find(expected, at(i)) == expected.end()) ++stray;
    return missing > stray;
}

}  // namespace

std::vector<std::string> needsResources(const LibrarySnapshot& snapshot,
                                        const std::map<std::string, CatalogEntry>& entries,
                                        const std::map<std::string, CatalogAlbum>& albums, const Layout& layout,
                                        bool includeHidden, const std::optional<std::set<std::string>>& only,
                                        int64_t nameLimit) {
    const std::unique_ptr<UniqueAssets> unique = uniqueAssets(eligibleAssets(snapshot.assets, includeHidden, only));
    const auto albumFolders = layout.albumFolders([&](const std::string& id) { return unique->lastCreated(id); },
                                                  snapshot.albums, albums, nameLimit);
    unique->placeInAlbums(layout, snapshot.albums, albumFolders);
    std::vector<UniqueAssets::Slot>& slots = unique->slots();
    for (const auto& [id, entry] : entries)
        if (UniqueAssets::Slot* slot = unique->find(id)) slot->entry = &entry;

    // Each slot is asked on its own, reading only: the slots are shared out in ranges,
    // and the ranges' answers joined in slot order.
    std::vector<std::vector<std::string>> neededIn(larkspur::rangesFor(slots.size(), slotsPerRange));
    larkspur::splitWork(slots.size(), neededIn.size(), [&](size_t range, size_t begin, size_t end) {
        MonthFolders months(layout);
        std::vector<std::string> expected;
        std::vector<std::string>& needed = neededIn[range];
        for (size_t i = begin; i < end; ++i) {
            const UniqueAssets::Slot& slot = slots[i];
            const AssetRow& asset = *slot.first;
            const CatalogEntry* entry = slot.entry;
            if (!entry || !entry->complete || editChanged(entry->asset, asset) ||
                std::ranges::none_of(entry->files, [&](const CatalogFile& f) {
                    return !f.gone || (entry->gone && f.departed);  // a current file
                })) {
                needed.push_back(asset.id);
                continue;
            }
            if (foldersNeedCopies(*entry, unique->foldersIn(slot, expected, months))) needed.push_back(asset.id);
        }
    });
    std::vector<std::string> needed = std::move(neededIn.front());
    for (size_t range = 1; range < neededIn.size(); ++range)
        std::ranges::move(neededIn[range], std::back_inserter(needed));
    return needed;
}

}  // namespace orrery::BackupPlanner
