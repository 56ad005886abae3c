#include "OrreryCore/texts/DriveCard.h"

#include "OrreryCore/catalog/Catalog.h"
#include "OrreryCore/model/PathPieces.h"
#include "OrreryCore/Saturating.h"

#include <string_view>
#include <vector>

namespace orrery::DriveCard {

namespace {

// The components of a path with "." dropped and ".." taking back the one before it (at
// the top of an absolute path there is none to take back; a relative path keeps it).
std::vector<std::string_view> normalComponents(std::string_view path) {
    std::vector<std::string_view> kept;
    const bool absolute = path.starts_with('/');
    for (std::string_view piece : pathPieces(path)) {
        if (piece == "..") {
            if (!kept.empty() && kept.back() != "..") kept.pop_back();
            else if (!absolute) kept.push_back(piece);
        } else if (piece != ".") {
            kept.push_back(piece);
        }
    }
    return kept;
}

}  // namespace

std::optional<std::string> folderName(const std::string& folder, const std::optional<std::string>& volume,
                                      const ResolveLinks& resolve) {
    if (volume && resolve(*volume) == resolve(folder)) return std::nullopt;
    const std::vector<std::string_view> components = normalComponents(folder);
    if (components.empty()) return std::string(folder.starts_with('/') ? "/" : ".");
    return std::string(components.back());
}

int64_t backupBytes(const std::map<std::string, CatalogEntry>& entries) {
    int64_t total = 0;
    for (const auto& [id, entry] : entries)
        for (const CatalogFile& file : entry.files) total = Saturating::add(total, file.size);
    return total;
}

int64_t backupBytes(const Catalog& catalog) { return backupBytes(catalog.entries); }

}  // namespace orrery::DriveCard
