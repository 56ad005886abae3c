// Catalog::match: the catalog brought in line with what a check found on the drive.
#include "OrreryCore/catalog/BackupCheck.h"
#include "OrreryCore/catalog/Catalog.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace orrery {

std::vector<std::string> Catalog::match(const BackupCheck::Report& report) {
    const std::unordered_set<std::string> missing(report.missing.begin(), report.missing.end());
    std::unordered_map<std::string, std::string> changed;
    for (const auto& [path, sha256] : report.changed) changed.try_emplace(path, sha256);  // the first one wins

    std::vector<std::string> result;
    for (auto& [id, entry] : entries) {
        if (entry.gone) continue;
        bool touched = false;
        std::vector<CatalogFile> files;
        files.reserve(entry.files.size());
        for (const auto& file : entry.files) {
            if (!file.gone && missing.contains(file.path))
                touched = true;
            else
                files.push_back(file);
        }
        // A photo folder's files are made together: when one of them changed, none of the
        // others of that asset there can be trusted to match it any more.
        std::set<std::string> altered;
        for (const auto& file : files)
            if (!file.gone && changed.contains(file.path)) altered.insert(file.folder());
        if (!altered.empty()) {
            for (auto& file : files) {
                if (file.gone || !altered.contains(file.folder())) continue;
                file.gone = true;
                auto found = changed.find(file.path);
                file.alteredTo = found == changed.end() ? std::nullopt : std::optional(found->second);
                touched = true;
            }
        }
        if (!touched) continue;
        entry.files = std::move(files);
        entry.complete = false;
        result.push_back(id);
    }
    std::ranges::sort(result);
    return result;
}

}  // namespace orrery
