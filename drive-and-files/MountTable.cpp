/*
 * Turns the text of the kernel's mount table into entries, picks the entry that holds a folder,
 * and names and identifies the file system behind it. parse feeds holding, by way of holdingFolder
 * when the folder's path still has to be resolved. Labels come from udev's links, matched by
 * resolving link and source to the same device; UUIDs come from such links too, with a libblkid
 * probe of the superblock as the fallback. uuidOfMount remembers probes in one process-wide map
 * under a mutex, tied to the kernel's unique mount id, so a caller has to read that id before it
 * reads the table.
 */
#include "drive-and-files/MountTable.h"

#include <blkid/blkid.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fmt/format.h>

#include "LarkspurKit/Unicode.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <mutex>

// Linux 6.8's unique mount id, for headers older than it.
#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif

namespace orrery::MountTable {

namespace {

// Splits at blanks and drops empty pieces, so a run of blanks counts as one separator. The views
// point into the line's text, which has to outlive them.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        if (end > at) out.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// mountinfo writes blank, tab, newline and backslash in paths as a backslash and three octal digits.
std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Three more characters have to follow, so a backslash too near the end is copied as it
        // stands. For \040 the digits give 0 * 64 + 4 * 8 + 0 = 32, a blank. With a digit outside
        // 0 to 7 the backslash is copied alone and the loop goes on with the next character.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string_view digits = text.substr(i + 1, 3);
            int value = 0;
            bool octal = digits.size() == 3;
            for (char c : digits) {
                if (c < '0' || c > '7') octal = false;
                value = value * 8 + (c - '0');
            }
            if (octal) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// Compares whole path components: /media/a holds /media/a and /media/a/x but not /media/ab, where
// the character after the prefix is no slash. The root needs its own case because its slash is
// already part of the prefix, so the character after it is the first of a name.
bool isPrefixFolder(std::string_view mountPoint, std::string_view folder) {
    if (mountPoint == "/") return folder.starts_with('/');
    return folder.starts_with(mountPoint) && (folder.size() == mountPoint.size() || folder[mountPoint.size()] == '/');
}

}  // namespace

std::vector<Entry> parse(std::string_view text) {
    std::vector<Entry> entries;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const auto parts = fields(text.substr(0, end));
        // A last line without a newline has end equal to the size, so the step is capped there and
        // the loop ends on an empty text.
        text.remove_prefix(std::min(end + 1, text.size()));
        // A mountinfo line has six fixed fields, then any number of optional ones, then a lone
        // dash. The search starts at index 6 so that a mount point named "-" is not taken for the
        // separator. In "36 35 98:0 / /mnt rw master:1 - ext4 /dev/sda1 rw" the dash is at 7, the
        // type at 8 and the source at 9.
        size_t dash = 6;
        while (dash < parts.size() && parts[dash] != "-") ++dash;
        if (parts.size() < 5 || dash + 2 >= parts.size()) continue;
        int64_t id = 0;
        if (std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), id).ec != std::errc()) continue;
        const std::string_view numbers = parts[2];
        const size_t colon = numbers.find(':');
        unsigned major = 0;
        unsigned minor = 0;
        if (colon == std::string_view::npos ||
            std::from_chars(numbers.data(), numbers.data() + colon, major).ec != std::errc() ||
            std::from_chars(numbers.data() + colon + 1, numbers.data() + numbers.size(), minor).ec != std::errc())
            continue;
        entries.push_back({.id = id,
                           .device = makedev(major, minor),
                           .mountPoint = unescaped(parts[4]),
                           .type = unescaped(parts[dash + 1]),
                           .source = unescaped(parts[dash + 2])});
    }
    return entries;
}

// One pass keeps two candidates, and the one by device number wins if there is one. Among entries
// of the device, a mount point that holds the folder beats one that does not, whatever their
// order; then the longer one wins, and at equal length the later. The entry is copied out, so the
// result does not depend on the vector afterwards.
std::optional<Entry> holding(const std::vector<Entry>& entries, dev_t device, std::string_view folder) {
    const Entry* byDevice = nullptr;
    const Entry* byPrefix = nullptr;
    // Later entries are mounted over earlier ones at the same point, hence ">=".
    const auto longer = [&](const Entry* best, const Entry& entry) {
        return best == nullptr || !isPrefixFolder(best->mountPoint, folder) ||
               entry.mountPoint.size() >= best->mountPoint.size();
    };
    for (const Entry& entry : entries) {
        const bool prefix = isPrefixFolder(entry.mountPoint, folder);
        if (entry.device == device && (prefix ? longer(byDevice, entry)
                                              : byDevice == nullptr || !isPrefixFolder(byDevice->mountPoint, folder)))
            byDevice = &entry;
        if (prefix && longer(byPrefix, entry)) byPrefix = &entry;
    }
    if (byDevice != nullptr) return *byDevice;
    if (byPrefix != nullptr) return *byPrefix;
    return std::nullopt;
}

// Mount points in the table are absolute and free of links, so a folder reached through a link
// would match the wrong prefix unless it is resolved first. The device number is the caller's to
// supply and has to belong to the same folder.
std::optional<Entry> holdingFolder(std::string_view table, dev_t device, const std::string& folder) {
    std::error_code failed;
    const auto resolved = std::filesystem::canonical(folder, failed);
    return holding(parse(table), device, failed ? folder : resolved.string());
}

// Compares exact, case-sensitive names. A plain "fuse" type becomes "webdav" only with a web
// address as its source; with the default empty source it comes back as "fuse".
std::string engineName(std::string_view type, std::string_view source) {
    if (type == "vfat" || type == "msdos" || type == "fat") return "msdos";
    if (type == "exfat" || type == "fuse.exfat") return "exfat";
    if (type == "ntfs" || type == "ntfs3" || type == "fuse.ntfs-3g" || type == "fuseblk.ntfs-3g") return "ntfs";
    if (type == "hfsplus" || type == "hfs") return "hfs";
    if (type == "nfs" || type == "nfs4") return "nfs";
    if (type == "cifs" || type == "smb3") return "smbfs";
    if (type == "fuse.sshfs" || type == "sshfs") return "sshfs";
    if (type == "davfs" || type == "fuse.davfs") return "webdav";
    if (type == "fuse" && (source.starts_with("http://") || source.starts_with("https://"))) return "webdav";
    return std::string(type);
}

// Answers in the kernel's type names, not the engine's, so the result suits keepsFineTimes and
// engineName: the FAT number gives "vfat" here, which engineName turns into "msdos".
std::string typeOfMagic(unsigned long magic) {
    static constexpr std::pair<unsigned long, std::string_view> known[] = {
        {EXT4_SUPER_MAGIC, "ext4"},   {XFS_SUPER_MAGIC, "xfs"},     {BTRFS_SUPER_MAGIC, "btrfs"},
        {F2FS_SUPER_MAGIC, "f2fs"},   {EXFAT_SUPER_MAGIC, "exfat"}, {MSDOS_SUPER_MAGIC, "vfat"},
        {0x5346544e, "ntfs"},         {0x7366746e, "ntfs3"},        {0x482b, "hfsplus"},
        {NFS_SUPER_MAGIC, "nfs"},     {CIFS_SUPER_MAGIC, "cifs"},   {SMB2_SUPER_MAGIC, "smb3"},
        {V9FS_MAGIC, "9p"},           {FUSE_SUPER_MAGIC, "fuse"},   {TMPFS_MAGIC, "tmpfs"},
        {RAMFS_MAGIC, "ramfs"},       {UDF_SUPER_MAGIC, "udf"},     {ISOFS_SUPER_MAGIC, "iso9660"},
        {SQUASHFS_MAGIC, "squashfs"}, {OVERLAYFS_SUPER_MAGIC, "overlay"},
    };
    for (const auto& [number, name] : known)
        if (number == magic) return std::string(name);
    return fmt::format("0x{:x}", magic);
}

bool keepsFineTimes(std::string_view kernelType) {
    return kernelType == "ext4" || kernelType == "xfs" || kernelType == "btrfs" || kernelType == "f2fs" ||
           kernelType == "tmpfs";
}

std::string volumeKey(std::string_view source) {
    std::string out(source);
    // The search resumes at the place of the removal, since the text behind it has moved up by the
    // five characters of "/dev/". So "/dev/sdb1" becomes "sdb1" and "/dev/mapper/x" becomes
    // "mapper/x".
    for (size_t at = out.find("/dev/"); at != std::string::npos; at = out.find("/dev/", at)) out.erase(at, 5);
    return out;
}

namespace {

// The name of the first link in `links` that leads to the device `source` leads to; none
// when none does or `source` is no path.
std::optional<std::string> linkTo(const std::string& source, const std::string& links) {
    namespace fs = std::filesystem;
    std::error_code failed;
    if (source.empty() || source.front() != '/') return std::nullopt;
    // Source and links are both resolved to the end, so a source that is itself a link, such as
    // one under /dev/mapper, still meets udev's link at the same device node.
    const fs::path device = fs::canonical(source, failed);
    if (failed) return std::nullopt;
    // A links folder that is missing or cannot be read sets the error and ends the loop, which
    // answers none just as an unmatched source does.
    for (fs::directory_iterator it(links, failed), end; !failed && it != end; it.increment(failed)) {
        // A separate error for each link: a dangling one is passed over, while sharing the
        // iterator's error would end the search.
        std::error_code unresolved;
        if (fs::canonical(it->path(), unresolved) != device || unresolved) continue;
        return it->path().filename().string();
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> label(const std::string& source, const std::string& byLabel) {
    const auto name = linkTo(source, byLabel);
    if (!name) return std::nullopt;
    std::string decoded;
    for (size_t i = 0; i < name->size(); ++i) {
        unsigned value = 0;
        // An escape needs both hex digits: the parse has to stop exactly behind the second, so
        // \x20 becomes a blank while \x2g stays as written. The index moves on by 3 here and by 1
        // in the loop header, four characters in all.
        if (name->compare(i, 2, "\\x") == 0 && i + 4 <= name->size() &&
            std::from_chars(name->data() + i + 2, name->data() + i + 4, value, 16).ptr == name->data() + i + 4) {
            decoded.push_back(static_cast<char>(value));
            i += 3;
        } else {
            decoded.push_back((*name)[i]);
        }
    }
    // Repaired only after all escapes are decoded, because one character may be made of several
    // bytes that were escaped one by one.
    return larkspur::Unicode::repaired(decoded);
}

namespace {

// The UUID that udev's links tell for `source`, without probing.
std::optional<std::string> linkedUuid(const std::string& source, const std::string& byUuid) {
    static constexpr std::string_view named = "/dev/disk/by-uuid/";
    // A source given as a by-uuid path names its UUID itself, so the device is not looked at. The
    // length test keeps the bare folder path from giving an empty UUID.
    if (source.starts_with(named) && source.size() > named.size()) return source.substr(named.size());
    return linkTo(source, byUuid);
}

// What a probe found, and the mount it was made for.
struct Probed {
    // Compared as a whole on lookup, so a source mounted again under another unique id, or at
    // another place, misses the memo.
    HeldMount mount;
    std::string uuid;
};

// The last probe of each source, by source. Never destroyed: a look at a drive may still run
// on its worker while the process exits.
struct Probes {
    std::mutex lock;
    std::map<std::string, Probed> bySource;  // guarded by lock
};
Probes& probes() {
    static auto* const made = new Probes;
    return *made;
}

}  // namespace

// Keeps no memory of probes: without a matching link, each call reads the device again.
// uuidOfMount is the variant that remembers.
std::optional<std::string> uuid(const std::string& source, const std::string& byUuid) {
    if (auto linked = linkedUuid(source, byUuid)) return linked;
    return probedUuid(source);
}

std::optional<uint64_t> uniqueMountId(const std::string& path) {
    struct ::statx status {};
    // A path with a NUL inside would be cut there by c_str and ask about another path. The mask is
    // checked because a kernel that does not know the flag can succeed without it, and stx_mnt_id
    // would then not hold the unique number.
    if (path.empty() || path.find('\0') != std::string::npos ||
        ::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_MNT_ID_UNIQUE, &status) != 0 ||
        (status.stx_mask & STATX_MNT_ID_UNIQUE) == 0)
        return std::nullopt;
    return status.stx_mnt_id;
}

std::optional<std::string> uuidOfMount(const HeldMount& mount, const std::string& folder, const std::string& byUuid,
                                       const Probe& probe) {
    const std::string& source = mount.entry.source;
    if (auto linked = linkedUuid(source, byUuid)) return linked;
    Probes& memo = probes();
    {
        // The lock is held for the lookup and again for the insertion, but not during the probe,
        // so a slow device does not hold up callers asking about other sources. Two callers may
        // therefore probe one source at the same time; the later insertion replaces the earlier.
        std::scoped_lock hold(memo.lock);
        if (const auto seen = memo.bySource.find(source); seen != memo.bySource.end() && seen->second.mount == mount)
            return seen->second.uuid;
    }
    auto probed = probe(source);
    // The table and the probe were both read while this mount held the folder: the device
    // probed is the one it mounted.
    if (probed && uniqueMountId(folder) == mount.uniqueId) {
        std::scoped_lock hold(memo.lock);
        memo.bySource.insert_or_assign(source, Probed{.mount = mount, .uuid = *probed});
    }
    // Returned even when it was not remembered. Where the kernel tells no unique id the comparison
    // fails, so the next call probes again.
    return probed;
}

std::optional<std::string> probedUuid(const std::string& device) {
    if (device.empty() || device.front() != '/' || device.find('\0') != std::string::npos) return std::nullopt;
    // Opened without waiting, and only a block device is probed: a device node is where a
    // mount table says a file system came from, and nothing else is read as one.
    const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> found;
    struct ::stat status {};
    // Without a block device the probe stays null, and the steps below fall through to closing the
    // descriptor and answering none.
    blkid_probe probe = ::fstat(fd, &status) == 0 && S_ISBLK(status.st_mode) ? blkid_new_probe() : nullptr;
    if (probe && blkid_probe_set_device(probe, fd, 0, 0) == 0) {
        blkid_probe_enable_superblocks(probe, 1);
        blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_UUID);
        const char* value = nullptr;
        size_t length = 0;
        // Safe probing: a device that carries two file systems' signatures names neither.
        if (blkid_do_safeprobe(probe) == 0 && blkid_probe_lookup_value(probe, "UUID", &value, &length) == 0 &&
            value && length > 1)
            found = std::string(value, length - 1);  // the length counts the closing NUL
    }
    // The value looked up belongs to the probe, which is why it was copied into a string before
    // this. The probe goes before the descriptor it reads from, which libblkid does not close for
    // a descriptor handed to it.
    if (probe) blkid_free_probe(probe);
    ::close(fd);
    return found;
}

}  // namespace orrery::MountTable
