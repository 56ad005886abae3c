#pragma once
// A tree of folders and albums held in memory; shared by the backends.
#include "platform/photos/PhotoLibrary.h"

#include <string>
#include <unordered_map>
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
// Where each asset of a list stands in it, by local identifier (the first of a repeated one).
using AssetIndex = std::unordered_map<std::string, size_t>;
AssetIndex indexOf(const std::vector<Asset>& all);

// The assets of `all` that the album with that identifier holds, in member order; `index`
// is `indexOf(all)`, so an album costs what it holds, not what the library holds.
std::vector<Asset> membersOf(const std::vector<CollectionNode>& tree, const std::string& id,
                             const std::vector<Asset>& all, const AssetIndex& index);

}  // namespace platform::photos
