#pragma once
// The list behind the strip of recently copied photos: asset identifiers, oldest first,
// kept short by merge() as runs land files, and read back by list() as the identifiers
// still worth drawing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orrery {
struct AssetRow;
struct CatalogEntry;
}  // namespace orrery

namespace orrery::Recent {

// The most recently landed assets, at most this many.
inline constexpr size_t limit = 24;

// The identifiers of `earlier` that are not in `newer`, in order, then `newer` in order;
// only the last 24 when there are more.
std::vector<std::string> merge(const std::vector<std::string>& earlier, const std::vector<std::string>& newer);

// At most `limit` identifiers of `ids` (oldest first), newest first and each once at its
// newest place, that are still a plain copy on the drive: the catalog has an entry that is
// neither gone nor hidden, with at least one file that is current, unaltered and outside
// the Removed folder. With `assets` (the library's rows) given, the asset must also be
// among them and none of its rows hidden; without, only the catalog's flags count.
std::vector<std::string> list(const std::vector<std::string>& ids, const std::map<std::string, CatalogEntry>& catalog,
                              const std::vector<AssetRow>* assets, int64_t limit);

}  // namespace orrery::Recent
