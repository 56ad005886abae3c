#pragma once
// Whether a folder lies in cloud storage, where a backup must not go: the synced copy would
// be uploaded and might be evicted from the drive.
#include <string>
#include <string_view>

namespace orrery::CloudFolder {

// True when `folder`, its links resolved, is or lies inside a folder that a sync client
// keeps directly in the home folder `home`: "Dropbox" (and a team's "Dropbox (Name)"),
// "Nextcloud", "ownCloud", "OneDrive", "pCloudDrive", "MEGA" or "MEGAsync", by their exact
// names, wherever their links lead.
bool contains(const std::string& folder, const std::string& home);

// True when a volume of this kernel type is cloud storage that a client mounts: rclone
// ("fuse.rclone"), the desktop's online accounts through gvfs ("fuse.gvfsd-fuse", formerly
// "fuse.gvfs-fuse-daemon") and onedriver ("fuse.onedriver").
bool isCloudMount(std::string_view kernelType);

}  // namespace orrery::CloudFolder
