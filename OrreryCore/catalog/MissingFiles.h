#pragma once
// Which recorded files the drive no longer holds, and whether that many missing files is
// more than a run should copy again without the user's say.
#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/Drive.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orrery::MissingFiles {

// The paths of the live files of the entries that are not gone (and, when `only` is
// present, whose asset is in it), duplicates kept.
std::vector<std::string> expectedPaths(const std::map<std::string, CatalogEntry>& entries,
                                       const std::optional<std::set<std::string>>& only);

// The expected paths whose name no name in their folder matches by name key, sorted.
// Lists each folder once, then asks the drive for its free bytes so that a drive that
// left fails here (DriveError) instead of passing for a backup with every file missing.
// A folder that cannot be listed fails the whole with its failure; of several, the first
// in path order. Many folders are listed on several threads: the drive's `names` is then
// called from them at the same time.
std::vector<std::string> byFolder(const std::map<std::string, CatalogEntry>& entries, DriveWriter& drive,
                                  const std::optional<std::set<std::string>>& only);

// The same two, with the entries that count chosen by their asset's identifier.
using TakesPart = std::function<bool(std::string_view assetId)>;
std::vector<std::string> expectedPaths(const std::map<std::string, CatalogEntry>& entries, const TakesPart& takesPart);
std::vector<std::string> byFolder(const std::map<std::string, CatalogEntry>& entries, DriveWriter& drive,
                                  const TakesPart& takesPart);
// The same over a catalog's entries given in key order, which must stay as they are
// until it returns. A large catalog's entries are gone through on several threads:
// `takesPart` is then called from them at the same time.
std::vector<std::string> byFolder(const std::vector<const CatalogEntry*>& entries, DriveWriter& drive,
                                  const TakesPart& takesPart);

// More than a tenth of the total (in floating point, strictly), or more than 50.
bool isMoreThanUsual(int64_t missing, int64_t total);

// Whether a run holds the missing files back instead of copying them again: when the user
// approved fewer than there are, or, with no approval, when there are more than usual.
bool isHeld(int64_t missing, int64_t total, std::optional<int64_t> approved);

}  // namespace orrery::MissingFiles
