#pragma once
// Whether a folder lies in cloud storage, where a backup must not go: the synced copy would
// be uploaded and might be evicted from the drive.
#include <string>

namespace orrery::CloudFolder {

// True when `folder`, its links resolved, is or lies under one of the cloud roots of the
// home folder `home` ("Library/CloudStorage", "Library/Mobile Documents"), in any letter case.
bool contains(const std::string& folder, const std::string& home);

}  // namespace orrery::CloudFolder
