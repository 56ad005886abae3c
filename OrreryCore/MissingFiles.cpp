#include "OrreryCore/MissingFiles.h"

#include "OrreryCore/PathRules.h"

#include <algorithm>
#include <unordered_set>

namespace orrery::MissingFiles {

std::vector<std::string> expectedPaths(const std::map<std::string, CatalogEntry>& entries,
                                       const std::optional<std::set<std::string>>& only) {
    std::vector<std::string> out;
    for (const auto& [id, entry] : entries) {
        if (entry.gone || (only && !only->contains(entry.asset.id))) continue;
        for (const auto& file : entry.files)
            if (!file.gone) out.push_back(file.path);
    }
    return out;
}

std::vector<std::string> byFolder(const std::map<std::string, CatalogEntry>& entries, DriveWriter& drive,
                                  const std::optional<std::set<std::string>>& only) {
    // folder -> (path, last component), paths in their order
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> folders;
    for (auto& path : expectedPaths(entries, only)) {
        auto slash = path.rfind('/');
        std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        folders[std::move(folder)].emplace_back(std::move(path), std::move(name));
    }
    std::vector<std::string> missing;
    for (auto& [folder, files] : folders) {
        std::unordered_set<std::string> present;
        for (const auto& name : drive.names(folder)) present.insert(foldedName(name));
        for (auto& [path, name] : files)
            if (!present.contains(foldedName(name))) missing.push_back(std::move(path));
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
