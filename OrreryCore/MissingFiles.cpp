#include "OrreryCore/MissingFiles.h"

#include "OrreryCore/PathRules.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace orrery::MissingFiles {

namespace {

// Calls `take` with the path of every file the drive should hold: the files not set aside
// of the entries not gone, of the assets in `only` when it is given.
template <class Take>
void forEachExpected(const std::map<std::string, CatalogEntry>& entries,
                     const std::optional<std::set<std::string>>& only, Take take) {
    for (const auto& [id, entry] : entries) {
        if (entry.gone || (only && !only->contains(entry.asset.id))) continue;
        for (const auto& file : entry.files)
            if (!file.gone) take(file.path);
    }
}

}  // namespace

std::vector<std::string> expectedPaths(const std::map<std::string, CatalogEntry>& entries,
                                       const std::optional<std::set<std::string>>& only) {
    std::vector<std::string> out;
    forEachExpected(entries, only, [&](const std::string& path) { out.push_back(path); });
    return out;
}

std::vector<std::string> byFolder(const std::map<std::string, CatalogEntry>& entries, DriveWriter& drive,
                                  const std::optional<std::set<std::string>>& only) {
    // folder -> the paths expected there, as views into the catalog, in catalog order
    std::map<std::string_view, std::vector<std::string_view>> folders;
    forEachExpected(entries, only, [&](std::string_view path) {
        const size_t slash = path.rfind('/');
        folders[slash == std::string_view::npos ? std::string_view() : path.substr(0, slash)].push_back(path);
    });
    std::vector<std::string> missing;
    for (const auto& [folder, paths] : folders) {
        std::unordered_set<std::string> present;
        for (const auto& name : drive.names(std::string(folder))) present.insert(foldedName(name));
        for (const std::string_view path : paths) {
            const size_t slash = path.rfind('/');
            const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
            if (!present.contains(foldedName(name))) missing.emplace_back(path);
        }
    }
    (void)drive.freeBytes();  // only to learn that the drive is still there
    std::ranges::sort(missing);
    return missing;
}

bool isMoreThanUsual(int64_t missing, int64_t total) {
    return static_cast<double>(total) * 0.1 < static_cast<double>(missing) || missing > 50;
}

bool isHeld(int64_t missing, int64_t total, std::optional<int64_t> approved) {
    return approved ? *approved < missing : isMoreThanUsual(missing, total);
}

}  // namespace orrery::MissingFiles
