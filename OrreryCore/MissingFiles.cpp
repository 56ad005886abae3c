#include "OrreryCore/MissingFiles.h"

#include "OrreryCore/IdTable.h"
#include "OrreryCore/PathRules.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace orrery::MissingFiles {

namespace {

// Calls `take` with the path of every file the drive should hold: the files not set aside
// of the entries not gone whose asset `takesPart` admits.
template <class TakesPartOf, class Take>
void forEachExpected(const std::map<std::string, CatalogEntry>& entries, const TakesPartOf& takesPart, Take take) {
    for (const auto& [id, entry] : entries) {
        if (entry.gone || !takesPart(entry.asset.id)) continue;
        for (const auto& file : entry.files)
            if (!file.gone) take(file.path);
    }
}

auto admitting(const std::optional<std::set<std::string>>& only) {
    return [&only](const std::string& id) { return !only || only->contains(id); };
}

std::string_view folderOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view nameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

template <class TakesPartOf>
std::vector<std::string> missingByFolder(const std::map<std::string, CatalogEntry>& entries, DriveWriter& drive,
                                         const TakesPartOf& takesPart) {
    // Folder -> the paths expected there, as views into the catalog, in catalog order. The
    // folders are gathered in a hashed table and listed in sorted order.
    std::unordered_map<std::string_view, std::vector<std::string_view>> folders;
    forEachExpected(entries, takesPart, [&](std::string_view path) { folders[folderOf(path)].push_back(path); });
    std::vector<std::pair<std::string_view, const std::vector<std::string_view>*>> sorted;
    sorted.reserve(folders.size());
    for (const auto& [folder, paths] : folders) sorted.emplace_back(folder, &paths);
    std::ranges::sort(sorted, {}, &decltype(sorted)::value_type::first);

    std::vector<std::string> missing;
    for (const auto& [folder, paths] : sorted) {
        const auto names = drive.names(std::string(folder));
        // A name spelled exactly as recorded has the recorded name's key: most are found
        // so, and only the rest are compared by key.
        IdTable<char> exact(names.size());
        for (const std::string& name : names) exact.insert(name, 1);
        std::optional<std::unordered_set<std::string>> keys;
        for (const std::string_view path : *paths) {
            const std::string_view name = nameOf(path);
            if (exact.contains(name)) continue;
            if (!keys) {
                keys.emplace();
                for (const std::string& present : names) keys->insert(foldedName(present));
            }
            if (!keys->contains(foldedName(name))) missing.emplace_back(path);
        }
    }
    (void)drive.freeBytes();  // only to learn that the drive is still there
    std::ranges::sort(missing);
    return missing;
}

}  // namespace

std::vector<std::string> expectedPaths(const std::map<std::string, CatalogEntry>& entries,
                                       const std::optional<std::set<std::string>>& only) {
    std::vector<std::string> out;
    forEachExpected(entries, admitting(only), [&](const std::string& path) { out.push_back(path); });
    return out;
}

std::vector<std::string> expectedPaths(const std::map<std::string, CatalogEntry>& entries, const TakesPart& takesPart) {
    std::vector<std::string> out;
    forEachExpected(entries, takesPart, [&](const std::string& path) { out.push_back(path); });
    return out;
}

std::vector<std::string> byFolder(const std::map<std::string, CatalogEntry>& entries, DriveWriter& drive,
                                  const std::optional<std::set<std::string>>& only) {
    return missingByFolder(entries, drive, admitting(only));
}

std::vector<std::string> byFolder(const std::map<std::string, CatalogEntry>& entries, DriveWriter& drive,
                                  const TakesPart& takesPart) {
    return missingByFolder(entries, drive, takesPart);
}

bool isMoreThanUsual(int64_t missing, int64_t total) {
    return static_cast<double>(total) * 0.1 < static_cast<double>(missing) || missing > 50;
}

bool isHeld(int64_t missing, int64_t total, std::optional<int64_t> approved) {
    return approved ? *approved < missing : isMoreThanUsual(missing, total);
}

}  // namespace orrery::MissingFiles
