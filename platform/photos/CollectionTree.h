#pragma once
// A tree of folders and albums held in memory; shared by the backends.
#include "platform/photos/PhotoLibrary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::photos {

struct CollectionNode {
    Collection collection;
    std::vector<CollectionNode> children;  // a folder's
    std::vector<std::string> members;      // an album's asset identifiers
};

// The node with that identifier at any depth, or none.
const CollectionNode* findCollection(const std::vector<CollectionNode>& nodes, const std::string& id);
// The collections of `nodes`, in order.
std::vector<Collection> collectionsOf(const std::vector<CollectionNode>& nodes);
// The children of the folder with that identifier; none for anything else.
std::vector<Collection> childrenOf(const std::vector<CollectionNode>& tree, const std::string& id);
// Where each asset of a list stands in it, by local identifier (the first of a repeated
// one). It keeps positions only, not copies of the identifiers: every lookup is given the
// list the index was made of.
class AssetIndex {
public:
    AssetIndex() = default;
    explicit AssetIndex(const std::vector<Asset>& all);

    // Makes room for `count` assets without growing again.
    void reserve(size_t count);
    // Records the asset of `all` at `position`, the next after those recorded; false,
    // recording nothing, when one recorded before has the same identifier.
    bool add(const std::vector<Asset>& all, size_t position);
    // The position in `all` of the asset with that identifier.
    std::optional<size_t> find(const std::vector<Asset>& all, std::string_view id) const;

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t position = empty;
    };
    static constexpr uint32_t empty = UINT32_MAX;

    // Where `id` is, or the empty slot where it would go.
    size_t slotOf(const std::vector<Asset>& all, std::string_view id, uint32_t hash) const;
    std::vector<Slot> slots_;  // open addressing; a power of two long, at most half full
    size_t size_ = 0;
};

// The assets of `all` that the album with that identifier holds, in member order; `index`
// is made of `all`, so an album costs what it holds, not what the library holds.
std::vector<Asset> membersOf(const std::vector<CollectionNode>& tree, const std::string& id,
                             const std::vector<Asset>& all, const AssetIndex& index);

}  // namespace platform::photos
