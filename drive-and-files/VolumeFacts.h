#pragma once
// What a folder's volume says about the folder before any drive writer is open. Each asks
// the system through `calls`; none fails.
#include "OrreryCore/catalog/BackupInfo.h"
#include "OrreryCore/destination/DriveUse.h"
#include "drive-and-files/SystemCalls.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orrery::VolumeFacts {

// Which volume a folder lies on, to tell a drive from whatever lies at its place later (an
// unmounted drive leaves its mount point behind, an empty folder of the disk beneath): the
// file system's UUID where the system names one, and the device it is mounted from
// ("major:minor"; the block device's for a file system mounted from one).
struct Identity {
    std::optional<std::string> uuid;
    std::string device;

    // One volume: their UUIDs are equal, or, where neither has one, their devices are.
    bool sameVolume(const Identity& other) const;
    friend bool operator==(const Identity&, const Identity&) = default;
};

// The name of the computer's own disk (the root file system) when it has no label: a
// folder there is never named "/".
inline constexpr std::string_view computerDisk = "Computer";

// The verdict on `folder` as the home of a backup, the name of its volume (its label, else
// its mount point's last component, else computerDisk), and which volume it is.
struct VolumeUse {
    DriveUse use;
    std::string volume;
    Identity identity;
};
// None only when statfs fails for the folder. `home` is the user's home folder.
std::optional<VolumeUse> use(const std::string& folder, const std::string& home,
                             SystemCalls& calls = *liveSystemCalls());
// The identity of the volume holding `folder`; none when statfs fails.
std::optional<Identity> identity(const std::string& folder, SystemCalls& calls = *liveSystemCalls());
// Whether the volume mounted at `mountPoint` holds Time Machine backups.
bool isTimeMachine(const std::string& mountPoint, SystemCalls& calls = *liveSystemCalls());
// Whether `folder` is or lies inside a photo library package, or directly holds one.
bool holdsPhotosLibrary(const std::string& folder, SystemCalls& calls = *liveSystemCalls());
// Whether `folder` is the folder `library`, lies inside it, or directly holds it, comparing their
// real paths (links resolved; a part that does not exist is taken as written). A
// backup there would write into the library it reads, or read its own copies as photos.
bool sharesLibrary(const std::string& folder, const std::string& library);
// The real path of `path`: links resolved, a part that does not exist taken as written. It
// reads the disk `path` lies on.
std::filesystem::path realFolder(const std::string& path);
// `path` as written, made absolute and normal: what realFolder gives before a look has
// resolved it. Reads no disk.
std::filesystem::path folderAsWritten(const std::filesystem::path& path);
// sharesLibrary over real paths already resolved: no disk is read.
bool sharesLibraryReal(const std::filesystem::path& folder, const std::filesystem::path& library);
// Where the volume holding `folder` is mounted (by the mount table, else the topmost
// folder on the way there on the same device); none when statfs fails.
std::optional<std::string> mountPath(const std::string& folder, SystemCalls& calls = *liveSystemCalls());
// The kernel's own type name of the volume holding `folder`, as the mount table has it
// ("ext4", "vfat", "exfat", "fuseblk"); none when statfs fails (the volume has left).
std::optional<std::string> typeName(const std::string& folder, SystemCalls& calls = *liveSystemCalls());
// What reading a folder's backup identity file gave: the record, or why a record that is
// there cannot be taken (neither for a folder that holds none). Nothing is logged here: the
// folder is read on every look, and its reader says once what it found.
struct RecordRead {
    std::optional<BackupInfo> info;
    std::optional<std::string> unreadable;
};
RecordRead record(const std::string& folder, SystemCalls& calls = *liveSystemCalls());
// The backup identity file in `folder`; none when it cannot be read or decoded.
std::optional<BackupInfo> info(const std::string& folder, SystemCalls& calls = *liveSystemCalls());
// The block size of the volume holding `path`.
std::optional<int64_t> allocationUnit(const std::string& path, SystemCalls& calls = *liveSystemCalls());
// The bytes free for the user on the volume holding `path`.
std::optional<int64_t> freeBytes(const std::string& path, SystemCalls& calls = *liveSystemCalls());

}  // namespace orrery::VolumeFacts
