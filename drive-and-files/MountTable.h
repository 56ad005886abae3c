#pragma once
// The mount table of /proc/self/mountinfo, and the names the engine gives file systems.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orrery::MountTable {

struct Entry {
    int64_t id = 0;          // the mount's own number, never reused while it is mounted
    dev_t device = 0;        // the mounted file system's device number (major:minor)
    std::string mountPoint;  // where it is mounted, escapes decoded
    std::string type;        // the kernel's type name ("vfat", "ext4", ...)
    std::string source;      // what it was mounted from ("/dev/sdb1", "tmpfs", ...)
    friend bool operator==(const Entry&, const Entry&) = default;
};

// The entries of a mountinfo text; lines that do not parse are left out.
std::vector<Entry> parse(std::string_view text);

// The mount holding a folder: among the entries with its device number the one whose mount
// point is the longest prefix of the folder's resolved path (the last with that device when
// none is), else the longest prefix among all entries (file systems such as btrfs give
// their files device numbers of their own); nullopt when nothing matches.
std::optional<Entry> holding(const std::vector<Entry>& entries, dev_t device, std::string_view folder);

// The mount holding an existing folder on `device`, found in the text of a mountinfo table;
// the folder's path is resolved first (kept as given when it cannot be).
std::optional<Entry> holdingFolder(std::string_view table, dev_t device, const std::string& folder);

// The engine's name for a kernel type name: "msdos" for FAT, "hfs" for HFS+, "ntfs" for
// the NTFS drivers, "smbfs" for CIFS and SMB 3, "nfs" for NFS, "sshfs" for SSHFS, "webdav"
// for davfs2 (whose volumes are FUSE ones mounted from a web address, `source`); others unchanged.
std::string engineName(std::string_view kernelType, std::string_view source = {});

// The kernel type name of a file system known by the magic number statfs gives, for a
// volume the mount table does not show: "ext4" for the ext family (one number for all),
// "fuse" for any FUSE volume, "0x…" in hex for a number not known here.
std::string typeOfMagic(unsigned long magic);

// Whether a file system of this kernel type stamps every change with the time in
// nanoseconds, so that a file's status tells a change at once: ext4, xfs, btrfs, f2fs and
// tmpfs. Coarser ones (FAT's two seconds, exFAT's ten milliseconds, network file systems
// with the server's clock) and every type not named here do not.
bool keepsFineTimes(std::string_view kernelType);

// The mounted-from name with every "/dev/" removed: the key eject approval finds a
// volume's writers by.
std::string volumeKey(std::string_view source);

// The label of the file system mounted from `source` (a device path), found among the
// links of `byLabel` that lead to it, udev's \xNN escapes decoded; nullopt when none does.
std::optional<std::string> label(const std::string& source, const std::string& byLabel = "/dev/disk/by-label");

// The UUID of the file system mounted from `source`: the name of the link of `byUuid` that
// leads to it (or the one `source` names itself), else the one its superblock carries
// (probedUuid), for systems without udev's links; nullopt when neither tells one.
std::optional<std::string> uuid(const std::string& source, const std::string& byUuid = "/dev/disk/by-uuid");

// The UUID in the superblock of the file system on the block device `device`, read with
// libblkid, as udev would name its link; nullopt for anything but a block device this
// process may read, and for a file system without one.
std::optional<std::string> probedUuid(const std::string& device);

// The kernel's number for the mount that holds `path` (statx's unique mount id), which it
// never gives another mount while the system runs, unlike the number in the mount table;
// nullopt where the system tells none (before Linux 6.8).
std::optional<uint64_t> uniqueMountId(const std::string& path);

// A mount holding a folder, as the mount table showed it while the mount `uniqueId` held
// the folder (its unique id read before the table).
struct HeldMount {
    uint64_t uniqueId = 0;
    Entry entry;
    friend bool operator==(const HeldMount&, const HeldMount&) = default;
};

// uuid(mount.entry.source, byUuid) for the folder `folder` on `mount`, without probing the
// device again where the same mount (its unique id, device, mount point and source) had it
// probed before: a mount keeps the one file system it mounted, and what was read of it
// moments before holds. A probe is remembered only where the same mount still holds the
// folder after it, and only a UUID found; any other mount, the same drive mounted again
// included, is probed anew.
// `probe` reads a device's superblock (probedUuid).
using Probe = std::function<std::optional<std::string>(const std::string& device)>;
std::optional<std::string> uuidOfMount(const HeldMount& mount, const std::string& folder,
                                       const std::string& byUuid = "/dev/disk/by-uuid",
                                       const Probe& probe = probedUuid);

}  // namespace orrery::MountTable
