#include "OrreryCore/PlannerAssets.h"

#include "LarkspurKit/SplitWork.h"
#include "OrreryCore/IdTable.h"
#include "OrreryCore/PathRules.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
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
    // Only the first row of an identifier counts, but its folders are those of its last
    // row, as Layout::assetFolders has them. One slot an identifier of the eligible
    // assets, in the order of its first row, found through one flat table; the rows stay
    // in the snapshot.
    constexpr uint32_t none = std::numeric_limits<uint32_t>::max();
    struct Slot {
        const AssetRow* first;
        const AssetRow* last;
        const CatalogEntry* entry = nullptr;
        uint32_t albums = none;  // the first of its album folders' links
    };
    std::vector<Slot> slots;
    slots.reserve(snapshot.assets.size());
    IdTable<uint32_t> slotOf(snapshot.assets.size());
    for (const AssetRow& asset : snapshot.assets) {
        if (!isEligible(asset, includeHidden, only)) continue;
        auto [n, added] = slotOf.insert(asset.id, static_cast<uint32_t>(slots.size()));
        if (added)
            slots.push_back(Slot{.first = &asset, .last = &asset});
        else
            slots[*n].last = &asset;
    }
    const auto albumFolders = layout.albumFolders(
        [&](const std::string& id) -> std::optional<Date> {
            const uint32_t* n = slotOf.find(id);
            return n ? slots[*n].last->created : std::nullopt;
        },
        snapshot.albums, albums, nameLimit);

    // The album folders of each member, each folder once in album order (as
    // Layout::albumFoldersByMember has them), kept in one list of links.
    struct AlbumLink {
        const std::string* folder;
        uint32_t next;
    };
    std::vector<AlbumLink> links;
    if (layout.kind == LayoutKind::yearThenAlbum)
        for (const AlbumRow& album : snapshot.albums) {
            auto record = albumFolders.find(album.id);
            if (record == albumFolders.end()) continue;
            const std::string& folder = record->second.folder;
            for (const std::string& member : album.members) {
                const uint32_t* n = slotOf.find(member);
                if (!n) continue;
                uint32_t* link = &slots[*n].albums;
                while (*link != none && *links[*link].folder != folder) link = &links[*link].next;
                if (*link != none) continue;
                *link = static_cast<uint32_t>(links.size());
                links.push_back(AlbumLink{.folder = &folder, .next = none});
            }
        }

    // The catalog walked once, in key order, each entry finding its slot.
    for (const auto& [id, entry] : entries)
        if (const uint32_t* n = slotOf.find(id)) slots[*n].entry = &entry;

    // Each slot is asked on its own, reading only: the slots are shared out in ranges,
    // and the ranges' answers joined in slot order.
    std::vector<std::vector<std::string>> neededIn(larkspur::rangesFor(slots.size(), slotsPerRange));
    larkspur::splitWork(slots.size(), neededIn.size(), [&](size_t range, size_t begin, size_t end) {
        MonthFolders months(layout);
        std::vector<std::string> expected;
        std::vector<std::string>& needed = neededIn[range];
        for (size_t i = begin; i < end; ++i) {
            const Slot& slot = slots[i];
            const AssetRow& asset = *slot.first;
            const CatalogEntry* entry = slot.entry;
            if (!entry || !entry->complete || editChanged(entry->asset, asset) ||
                std::ranges::none_of(entry->files, [&](const CatalogFile& f) {
                    return !f.gone || (entry->gone && f.departed);  // a current file
                })) {
                needed.push_back(asset.id);
                continue;
            }
            expected.clear();
            if (slot.albums == none)
                expected.push_back(months.of(slot.last->created));
            else
                for (uint32_t link = slot.albums; link != none; link = links[link].next)
                    expected.push_back(*links[link].folder);
            if (foldersNeedCopies(*entry, expected)) needed.push_back(asset.id);
        }
    });
    std::vector<std::string> needed = std::move(neededIn.front());
    for (size_t range = 1; range < neededIn.size(); ++range)
        std::ranges::move(neededIn[range], std::back_inserter(needed));
    return needed;
}

}  // namespace orrery::BackupPlanner
