/*
 * Keeps a bounded list of asset identifiers, oldest first, and picks from it those still fit to
 * show. The list merge() returns is in the order list() expects for `ids`, which it walks from the
 * back. Neither function holds state, so the caller stores the list between calls.
 */
#include "OrreryCore/run/Recent.h"

#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/Library.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace orrery::Recent {

// An identifier in both lists loses its earlier place and takes the newer one. With 20 earlier and
// 10 other newer identifiers, the 30 are cut by the first 6. Repeats within one list stay; list()
// skips them.
std::vector<std::string> merge(const std::vector<std::string>& earlier, const std::vector<std::string>& newer) {
    std::unordered_set<std::string> fresh(newer.begin(), newer.end());
    std::vector<std::string> out;
    out.reserve(earlier.size() + newer.size());
    for (const auto& id : earlier)
        if (!fresh.contains(id)) out.push_back(id);
    out.insert(out.end(), newer.begin(), newer.end());
    if (out.size() > limit) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(limit));
    return out;
}

namespace {

// Whether the library's rows hide each of `ids`, for those among the rows: hidden when any
// row of the identifier is. One pass over the rows, remembering only the few identifiers
// asked about.
std::unordered_map<std::string_view, bool> hiddenInLibrary(const std::vector<std::string>& ids,
                                                           const std::vector<AssetRow>& assets) {
    // The views here point into `ids`, and the keys of the result into the rows, so `assets` must
    // outlive the returned map.
    const std::unordered_set<std::string_view> wanted(ids.begin(), ids.end());
    std::unordered_map<std::string_view, bool> hidden;
    for (const AssetRow& row : assets)
        if (wanted.contains(row.id)) hidden[row.id] |= row.hidden;
    return hidden;
}

bool isPlainCopy(const CatalogFile& file) { return !file.gone && !file.alteredTo && !file.isRemoved(); }

// An entry without files is not shown, since any_of over nothing is false.
bool isShown(const std::map<std::string, CatalogEntry>& catalog, const std::string& id) {
    auto it = catalog.find(id);
    if (it == catalog.end()) return false;
    const CatalogEntry& entry = it->second;
    return !entry.gone && !entry.asset.hidden && std::ranges::any_of(entry.files, isPlainCopy);
}

}  // namespace

std::vector<std::string> list(const std::vector<std::string>& ids, const std::map<std::string, CatalogEntry>& catalog,
                              const std::vector<AssetRow>* assets, int64_t limit) {
    std::unordered_map<std::string_view, bool> library;
    if (assets) library = hiddenInLibrary(ids, *assets);
    std::vector<std::string> out;
    std::unordered_set<std::string_view> met;
    for (auto it = ids.rbegin(); it != ids.rend() && std::ssize(out) < limit; ++it) {
        // Noted before the checks below, so an identifier that fails them is not looked up again
        // at an older place.
        if (!met.insert(*it).second) continue;
        if (assets) {
            auto row = library.find(*it);
            // Absent from the rows means the asset left the library.
            if (row == library.end() || row->second) continue;
        }
        if (isShown(catalog, *it)) out.push_back(*it);
    }
    return out;
}

}  // namespace orrery::Recent
