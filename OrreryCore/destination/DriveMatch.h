#pragma once
// Finding a backup folder again after its volume got a new name.
#include <string>
#include <vector>

namespace orrery::DriveMatch {

// The paths under which the folder saved as `saved` may now be found on the volume
// mounted at `volume`: the saved path itself when it lies on that volume; the same place
// under the volume's new name when `volume` is a volume's mount folder in the same root as
// the saved one's (VolumeRoots: "/Volumes", "/media/<user>", ...); else none.
std::vector<std::string> candidates(const std::string& saved, const std::string& volume);

}  // namespace orrery::DriveMatch
