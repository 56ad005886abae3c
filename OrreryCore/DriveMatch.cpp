/*
 * Finds where a saved path would lie on the given volume, carrying it over when the volume's name
 * under /Volumes differs.
 */
#include "OrreryCore/DriveMatch.h"

#include "OrreryCore/PathPieces.h"

#include <string_view>

namespace orrery::DriveMatch {

std::vector<std::string> candidates(const std::string& saved, const std::string& volume) {
    // The added slash keeps /Volumes/AB from counting as inside /Volumes/A.
    if (saved == volume || saved.starts_with(volume + "/")) return {saved};
    auto savedParts = pathPieces(saved);
    auto volumeParts = pathPieces(volume);
    if (savedParts.size() >= 2 && savedParts[0] == "Volumes" && volumeParts.size() == 2 &&
        volumeParts[0] == "Volumes") {
        // Saved /Volumes/Old/Backup with volume /Volumes/New gives /Volumes/New/Backup.
        std::string path = "/Volumes/" + std::string(volumeParts[1]);
        for (size_t i = 2; i < savedParts.size(); ++i) path += "/" + std::string(savedParts[i]);
        return {path};
    }
    return {};
}

}  // namespace orrery::DriveMatch
