/*
 * Collapses rows into one slot per identifier, with an index from identifier to slot number. Album
 * folders are added afterwards as linked lists threaded through one shared vector, so foldersIn
 * sees them only once placeInAlbums has run. Slots and links point into the caller's rows and
 * folder map, which must outlive this object.
 */
#include "OrreryCore/plan/UniqueAssets.h"

#include <utility>

namespace orrery::BackupPlanner {

UniqueAssets::UniqueAssets(std::span<const AssetRow* const> rows) : index_(rows.size(), SlotId{&slots_}) {
    slots_.reserve(rows.size());
    // Hashed first, so that each probe's cell is fetched a few rows ahead of it.
    constexpr size_t ahead = 8;
    std::vector<size_t> hashes(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) hashes[i] = Index::hash(rows[i]->id);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i + ahead < hashes.size()) index_.prefetch(hashes[i + ahead]);
        const AssetRow& asset = *rows[i];
        // The number offered is the slot about to be pushed, so insert and push_back must stay
        // paired. Rows A, B, A give slots 0 and 1; the third insert yields 0 and only moves that
        // slot's last row.
        const auto [n, added] = index_.insert(asset.id, hashes[i], static_cast<uint32_t>(slots_.size()));
        if (added)
            slots_.push_back(Slot{.first = &asset, .last = &asset});
        else
            slots_[*n].last = &asset;
    }
}

std::unique_ptr<UniqueAssets> uniqueAssets(std::span<const AssetRow* const> rows) {
    return std::make_unique<UniqueAssets>(rows);
}

const UniqueAssets::Slot* UniqueAssets::find(std::string_view id) const {
    const uint32_t* n = index_.find(id);
    return n ? &slots_[*n] : nullptr;
}

std::optional<Date> UniqueAssets::lastCreated(std::string_view id) const {
    const Slot* slot = find(id);
    return slot ? slot->last->created : std::nullopt;
}

void UniqueAssets::placeInAlbums(const Layout& layout, const std::vector<AlbumRow>& albums,
                                 const std::map<std::string, CatalogAlbum>& folders) {
    if (layout.kind != LayoutKind::yearThenAlbum) return;
    // One list of links rather than a list per member.
    for (const AlbumRow& album : albums) {
        auto record = folders.find(album.id);
        if (record == folders.end()) continue;
        const std::string& folder = record->second.folder;
        for (const std::string& member : album.members) {
            Slot* slot = find(member);
            if (!slot) continue;
            // Points at the slot's head or at a link's next field, ending on a match or on the end
            // marker to overwrite. It is written before push_back, which may reallocate the links
            // and leave it dangling.
            uint32_t* link = &slot->albums;
            while (*link != Slot::noAlbums && *albumLinks_[*link].folder != folder) link = &albumLinks_[*link].next;
            if (*link != Slot::noAlbums) continue;
            *link = static_cast<uint32_t>(albumLinks_.size());
            albumLinks_.push_back(AlbumLink{.folder = &folder, .next = Slot::noAlbums});
        }
    }
}

const std::vector<std::string>& UniqueAssets::foldersIn(const Slot& slot, std::vector<std::string>& expected,
                                                        MonthFolders& months) const {
    if (slot.albums == Slot::noAlbums) {
        expected.resize(1);
        expected.front() = months.of(slot.last->created);
        return expected;
    }
    size_t count = 0;
    for (uint32_t link = slot.albums; link != Slot::noAlbums; link = albumLinks_[link].next) {
        // Grows only when needed; strings from an earlier call are assigned over, and the final
        // resize drops any surplus.
        if (count == expected.size()) expected.emplace_back();
        expected[count++] = *albumLinks_[link].folder;
    }
    expected.resize(count);
    return expected;
}

}  // namespace orrery::BackupPlanner
