#pragma once
// Which assets take part in a plan, and which of them need their resource lists read
// from the library before planning. The run reads resources only for those; every other
// asset is planned from the catalog alone.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/model/Library.h"
#include "OrreryCore/model/PathRules.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orrery::BackupPlanner {

// Whether an asset takes part: shown (or includeHidden) and, when `only` is given, named in it.
bool isEligible(const AssetRow& asset, bool includeHidden, const std::optional<std::set<std::string>>& only);

// The assets that are shown (or includeHidden) and, when `only` is given, named in it, in
// the list's order, as pointers into it; an empty `only` admits no asset.
std::vector<const AssetRow*> eligibleAssets(const std::vector<AssetRow>& assets, bool includeHidden,
                                            const std::optional<std::set<std::string>>& only);

// Whether the asset's edit changed since the catalog recorded it: its `adjusted` date or
// its `edited` flag differ. Nothing else counts.
bool editChanged(const AssetRow& recorded, const AssetRow& current);

// Whether a resource type is ever copied (8, 11, 12 and 19 never are).
bool isKeptType(int64_t type);
// The resources that are copied, in the library's order.
std::vector<ResourceRow> keptResources(const std::vector<ResourceRow>& resources);

// The identifiers, in snapshot order and each once, of the eligible assets whose
// resources must be read: new assets, assets without current files, incomplete ones,
// those whose edit changed, and those with more missing folders than stray ones. Album
// folders are named for a drive that takes names of up to `nameLimit` bytes, as the plan
// names them.
std::vector<std::string> needsResources(const LibrarySnapshot& snapshot,
                                        const std::map<std::string, CatalogEntry>& entries,
                                        const std::map<std::string, CatalogAlbum>& albums, const Layout& layout,
                                        bool includeHidden, const std::optional<std::set<std::string>>& only,
                                        int64_t nameLimit = PathRules::nameBytes);

}  // namespace orrery::BackupPlanner
