#pragma once
// Where removable volumes are mounted, read from a path alone: "/Volumes/<name>", and on
// Linux "/media/<user>/<label>" (udisks2), "/run/media/<user>/<label>", "/media/<label>"
// and "/mnt/<label>". A path under "/media" with a component after the user's is taken
// as udisks2's form; "/media/<label>" alone as the older one. Nothing is asked of the
// system, so a drive that is not plugged in still shows its name.
#include <optional>
#include <string>
#include <string_view>

namespace orrery::VolumeRoots {

struct Volume {
    std::string folder;  // the volume's mount folder, "/media/alice/Photos"
    std::string root;    // the folder volumes of its kind are mounted in, "/media/alice"
    std::string name;    // the volume's name, its last component: "Photos"
    friend bool operator==(const Volume&, const Volume&) = default;
};

// The volume whose mount folder `path` is or lies in; none for a relative path or a path
// under none of the roots. Empty and doubled separators are ignored.
std::optional<Volume> of(std::string_view path);

}  // namespace orrery::VolumeRoots
