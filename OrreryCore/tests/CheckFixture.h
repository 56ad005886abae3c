#pragma once
// Small catalogs for the tests of the check, the missing-files test, adoption and files
// found on the drive: files with the SHA-256 of a given content.
#include "LarkspurKit/Sha256.h"
#include "OrreryCore/catalog/Catalog.h"

#include <string>
#include <utility>
#include <vector>

namespace orrery::test {

inline std::string shaOf(std::string_view content) { return larkspur::Sha256::hexOf(content); }

// A live file at `path` whose recorded content is `content`.
inline CatalogFile fileOf(std::string path, std::string_view content, Role role = Role::original()) {
    return CatalogFile{.path = std::move(path), .role = role, .size = static_cast<int64_t>(content.size()),
                       .sha256 = shaOf(content)};
}

inline CatalogFile goneFile(CatalogFile file) {
    file.gone = true;
    return file;
}

inline CatalogEntry entryOf(std::string id, std::vector<CatalogFile> files, bool gone = false) {
    return CatalogEntry{.asset = AssetRow{.id = std::move(id)}, .base = "IMG_1", .files = std::move(files),
                        .complete = true, .gone = gone, .original = "IMG_1.JPG"};
}

inline Catalog catalogOf(std::vector<CatalogEntry> entries) {
    Catalog catalog;
    for (auto& entry : entries) {
        std::string id = entry.asset.id;
        catalog.entries.insert_or_assign(std::move(id), std::move(entry));
    }
    return catalog;
}

}  // namespace orrery::test
