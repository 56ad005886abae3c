/*
 * Searches a tree of nested collections and turns an album's member identifiers into assets. The
 * assets are found through a hash table whose slots hold a hash and a position, while the
 * identifiers themselves are compared in the caller's list. Every call on one index therefore
 * needs the same list, with the recorded positions unchanged.
 */
#include "platform/photos/CollectionTree.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace platform::photos {

// Goes depth first, a parent before its children, and the first match wins. The pointer leads into
// `nodes` and is good only while that tree is unchanged.
const CollectionNode* findCollection(const std::vector<CollectionNode>& nodes, const std::string& id) {
    for (const CollectionNode& node : nodes) {
        if (node.collection.localIdentifier == id) return &node;
        if (const CollectionNode* inner = findCollection(node.children, id)) return inner;
    }
    return nullptr;
}

std::vector<Collection> collectionsOf(const std::vector<CollectionNode>& nodes) {
    std::vector<Collection> out;
    out.reserve(nodes.size());
    for (const CollectionNode& node : nodes) out.push_back(node.collection);
    return out;
}

std::vector<Collection> childrenOf(const std::vector<CollectionNode>& tree, const std::string& id) {
    const CollectionNode* node = findCollection(tree, id);
    return node ? collectionsOf(node->children) : std::vector<Collection>{};
}

namespace {

// Different identifiers can share the shortened hash, so slotOf compares the text as well.
uint32_t hashOf(std::string_view text) { return static_cast<uint32_t>(std::hash<std::string_view>{}(text)); }

}  // namespace

AssetIndex::AssetIndex(const std::vector<Asset>& all) {
    reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& id = all[i].localIdentifier;
        const uint32_t hash = hashOf(id);
        Slot& slot = slots_[slotOf(all, id, hash)];
        // A filled slot means the identifier came earlier in the list; that first position stays.
        if (slot.position == empty) {
            slot = {hash, static_cast<uint32_t>(i)};
            ++size_;
        }
    }
}

void AssetIndex::reserve(size_t count) {
    // At least half the slots stay empty, which is what ends the probing in slotOf. For 9 assets
    // 18 slots are needed, so 16 doubles to 32.
    if (count * 2 <= slots_.size()) return;
    if (count > empty / 2) throw std::length_error("too many assets for an index");
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
    const size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.position == empty) continue;
        // The stored hash is enough to place a slot again; recorded identifiers are distinct, so
        // no text is compared.
        size_t at = slot.hash & mask;
        while (slots_[at].position != empty) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

size_t AssetIndex::slotOf(const std::vector<Asset>& all, std::string_view id, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    // The mask wraps the probe round: with 16 slots, hash 31 starts at slot 15 and goes on to slot
    // 0.
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.position == empty || (slot.hash == hash && all[slot.position].localIdentifier == id)) return at;
    }
}

bool AssetIndex::add(const std::vector<Asset>& all, size_t position) {
    // Must come before slotOf, which needs a table with an empty slot and whose answer growing
    // would make stale.
    reserve(size_ + 1);
    const std::string& id = all[position].localIdentifier;
    const uint32_t hash = hashOf(id);
    Slot& slot = slots_[slotOf(all, id, hash)];
    if (slot.position != empty) return false;
    slot = {hash, static_cast<uint32_t>(position)};
    ++size_;
    return true;
}

std::optional<size_t> AssetIndex::find(const std::vector<Asset>& all, std::string_view id) const {
    // Without slots there is nothing to probe, and slotOf's mask would be meaningless.
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = slots_[slotOf(all, id, hashOf(id))];
    if (slot.position == empty) return std::nullopt;
    return slot.position;
}

std::vector<Asset> membersOf(const std::vector<CollectionNode>& tree, const std::string& id,
                             const std::vector<Asset>& all, const AssetIndex& index) {
    std::vector<Asset> out;
    if (const CollectionNode* node = findCollection(tree, id)) {
        out.reserve(node->members.size());
        // Members with no asset in the list are skipped, so the result can be shorter than the
        // album's member list.
        for (const std::string& member : node->members)
            if (auto position = index.find(all, member)) out.push_back(all[*position]);
    }
    return out;
}

}  // namespace platform::photos
