#pragma once
// The assets that take part in a plan, each identifier once, in the order of its first
// row: the first row decides what is done with the asset, its last row's date and folders
// count. Found by identifier through one flat table; the rows stay in the snapshot. Both
// the plan and the choice of which resources to read stand on it.
#include "LarkspurKit/IdTable.h"
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/Library.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orrery::BackupPlanner {

class UniqueAssets {
public:
    struct Slot {
        const AssetRow* first = nullptr;
        const AssetRow* last = nullptr;
        const CatalogEntry* entry = nullptr;  // its catalog entry, once the catalog was walked
        static constexpr uint32_t noAlbums = std::numeric_limits<uint32_t>::max();
        uint32_t albums = noAlbums;  // the first link to its album folders; none outside albums
        bool settled = false;        // known while planning: nothing moved, nothing to write
    };

    // A slot's identifier: that of its first row.
    struct SlotId {
        const std::vector<Slot>* slots = nullptr;
        std::string_view operator()(uint32_t n) const { return (*slots)[n].first->id; }
    };
    // Identifiers to slot numbers.
    using Index = larkspur::IdTable<uint32_t, SlotId>;

    // Each identifier of `rows` once, in the order of its first row.
    explicit UniqueAssets(std::span<const AssetRow* const> rows);
    // The index looks into this object's slots: it stays where it was made.
    UniqueAssets(const UniqueAssets&) = delete;
    UniqueAssets& operator=(const UniqueAssets&) = delete;

    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    const Index& index() const { return index_; }
    // The slot of `id`; null when it has none.
    const Slot* find(std::string_view id) const;
    Slot* find(std::string_view id) { return const_cast<Slot*>(std::as_const(*this).find(id)); }
    // The creation date of the identifier's last row; none for an identifier without a slot.
    std::optional<Date> lastCreated(std::string_view id) const;

    // Where the layout writes photos into their albums' folders, gives each member of
    // `albums` that has a slot the folders of `folders` its albums have, each folder once,
    // in album order.
    void placeInAlbums(const Layout& layout, const std::vector<AlbumRow>& albums,
                       const std::map<std::string, CatalogAlbum>& folders);

    // The folders an asset is expected in: its album folders, else its month folder. Put
    // into `expected`, kept by the caller, so that asking allocates nothing.
    const std::vector<std::string>& foldersIn(const Slot& slot, std::vector<std::string>& expected,
                                              MonthFolders& months) const;

private:
    struct AlbumLink {
        const std::string* folder;
        uint32_t next;
    };

    std::vector<Slot> slots_;
    Index index_;
    std::vector<AlbumLink> albumLinks_;
};

// The one road the plan and the choice of which resources to read both walk: each
// identifier of `rows` (the eligible assets) once, in the order of its first row. Held by
// pointer, since its index looks into its own slots.
std::unique_ptr<UniqueAssets> uniqueAssets(std::span<const AssetRow* const> rows);

}  // namespace orrery::BackupPlanner
