#include "platform/photos/CollectionTree.h"

namespace platform::photos {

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

AssetIndex indexOf(const std::vector<Asset>& all) {
    AssetIndex index;
    index.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i) index.emplace(all[i].localIdentifier, i);
    return index;
}

std::vector<Asset> membersOf(const std::vector<CollectionNode>& tree, const std::string& id,
                             const std::vector<Asset>& all, const AssetIndex& index) {
    std::vector<Asset> out;
    if (const CollectionNode* node = findCollection(tree, id)) {
        out.reserve(node->members.size());
        for (const std::string& member : node->members)
            if (auto it = index.find(member); it != index.end()) out.push_back(all[it->second]);
    }
    return out;
}

}  // namespace platform::photos
