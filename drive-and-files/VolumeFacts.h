#pragma once
// What a folder's volume says about the folder before any drive writer is open. Each asks
// the system through `calls`; none fails.
#include "OrreryCore/BackupInfo.h"
#include "OrreryCore/DriveUse.h"
#include "drive-and-files/SystemCalls.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orrery::VolumeFacts {

// The verdict on `folder` as the home of a backup, and the name of its volume.
struct VolumeUse {
    DriveUse use;
    std::string volume;
};
// None only when statfs fails for the folder. `home` is the user's home folder.
std::optional<VolumeUse> use(const std::string& folder, const std::string& home,
                             SystemCalls& calls = *liveSystemCalls());
// Whether the volume mounted at `mountPoint` holds Time Machine backups.
bool isTimeMachine(const std::string& mountPoint, SystemCalls& calls = *liveSystemCalls());
// Whether `folder` is or lies inside a photo library package, or directly holds one.
bool holdsPhotosLibrary(const std::string& folder, SystemCalls& calls = *liveSystemCalls());
// Whether `folder` is the folder `library`, lies inside it, or directly holds it, comparing their
// real paths (links resolved; a part that does not exist is taken as written). A
// backup there would write into the library it reads, or read its own copies as photos.
bool sharesLibrary(const std::string& folder, const std::string& library);
// Where the volume holding `folder` is mounted (by the mount table, else the topmost
// folder on the way there on the same device); none when statfs fails.
std::optional<std::string> mountPath(const std::string& folder, SystemCalls& calls = *liveSystemCalls());
// The kernel's own type name of the volume holding `folder`, as the mount table has it
// ("ext4", "vfat", "exfat", "fuseblk"); none when statfs fails (the volume has left).
std::optional<std::string> typeName(const std::string& folder, SystemCalls& calls = *liveSystemCalls());
// The backup identity file in `folder`; none when it cannot be read or decoded.
std::optional<BackupInfo> info(const std::string& folder, SystemCalls& calls = *liveSystemCalls());
// The block size of the volume holding `path`.
std::optional<int64_t> allocationUnit(const std::string& path, SystemCalls& calls = *liveSystemCalls());
// The bytes free for the user on the volume holding `path`.
std::optional<int64_t> freeBytes(const std::string& path, SystemCalls& calls = *liveSystemCalls());

}  // namespace orrery::VolumeFacts
