#include "OrreryCore/destination/DriveMatch.h"

#include "OrreryCore/model/PathPieces.h"
#include "OrreryCore/destination/VolumeRoots.h"

#include <string_view>

namespace orrery::DriveMatch {

std::vector<std::string> candidates(const std::string& saved, const std::string& volume) {
    if (saved == volume || saved.starts_with(volume + "/")) return {saved};
    const auto from = VolumeRoots::of(saved);
    const auto to = VolumeRoots::of(volume);
    // Only a volume mounted in the same place as the saved one, and only the volume's own
    // folder: "/media/alice/Photos1", not a folder inside it.
    if (!from || !to || from->root != to->root) return {};
    if (pathPieces(volume).size() != pathPieces(to->folder).size()) return {};
    const auto savedParts = pathPieces(saved);
    const size_t depth = pathPieces(from->folder).size();
    std::string path = to->folder;
    for (size_t i = depth; i < savedParts.size(); ++i) path += "/" + std::string(savedParts[i]);
    return {path};
}

}  // namespace orrery::DriveMatch
