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

std::vector<Asset> membersOf(const std::vector<CollectionNode>& tree, const std::string& id,
                             const std::vector<Asset>& all) {
    std::vector<Asset> out;
    if (const CollectionNode* node = findCollection(tree, id))
        for (const std::string& member : node->members)
            for (const Asset& asset : all)
                if (asset.localIdentifier == member) out.push_back(asset);
    return out;
}

}  // namespace platform::photos
