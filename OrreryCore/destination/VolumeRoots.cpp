/*
 * Splits an absolute path into components, counts how many lead to the mount folder, and builds
 * the volume's root, name and folder from that count.
 */
#include "OrreryCore/destination/VolumeRoots.h"

#include "OrreryCore/model/PathPieces.h"

#include <vector>

namespace orrery::VolumeRoots {

namespace {

// How many leading components name the volume's mount folder; 0 when the path lies under
// no root.
size_t volumeDepth(const std::vector<std::string_view>& parts) {
    const size_t n = parts.size();
    if (n >= 2 && (parts[0] == "Volumes" || parts[0] == "mnt")) return 2;
    if (n >= 3 && parts[0] == "media") return 3;
    if (n == 2 && parts[0] == "media") return 2;
    // "/run/media/alice" has only three components, so it yields no volume.
    if (n >= 4 && parts[0] == "run" && parts[1] == "media") return 4;
    return 0;
}

}  // namespace

std::optional<Volume> of(std::string_view path) {
    if (!path.starts_with('/')) return std::nullopt;
    const std::vector<std::string_view> parts = pathPieces(path);
    const size_t depth = volumeDepth(parts);
    if (depth == 0) return std::nullopt;
    Volume volume;
    // Stops before the last counted component, the name: depth 3 for "/media/alice/Photos/a.jpg"
    // gives root "/media/alice".
    for (size_t i = 0; i + 1 < depth; ++i) volume.root += "/" + std::string(parts[i]);
    volume.name = std::string(parts[depth - 1]);
    volume.folder = volume.root + "/" + volume.name;
    return volume;
}

}  // namespace orrery::VolumeRoots
