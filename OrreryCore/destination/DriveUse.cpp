/*
 * Judges from a folder's facts whether it can hold a backup, and gives verdicts and reasons their
 * names. The names are looked up by the index of the variant's current alternative.
 */
#include "OrreryCore/destination/DriveUse.h"

#include <algorithm>
#include <array>

namespace orrery {

namespace {

// The order must be that of the alternatives in Reason::Case, from Format at 0 to OtherLibrary at
// 8. An alternative added or moved there needs the same change here, or reasons get wrong names.
constexpr std::array<std::string_view, 9> reasonCases = {"format",        "readOnly",   "network",     "timeMachine",
                                                         "photosLibrary", "otherFiles", "cloudFolder", "fileSource",
                                                         "otherLibrary"};
constexpr std::array<std::string_view, 2> useCases = {"unusable", "usable"};

// The formats a backup is written to: the desktop ones a drive comes with, and Linux's own.
constexpr std::array<std::string_view, 9> usableFormats = {"apfs", "hfs",   "exfat", "ext2", "ext3",
                                                           "ext4", "xfs",   "btrfs", "f2fs"};
constexpr std::array<std::string_view, 6> networkFormats = {"smbfs", "afpfs", "nfs", "webdav", "sshfs", "9p"};

bool among(std::string_view name, const auto& names) { return std::ranges::find(names, name) != names.end(); }

}  // namespace

std::string_view DriveUse::Reason::caseName() const { return reasonCases[value.index()]; }

std::string_view DriveUse::caseName() const { return useCases[value.index()]; }

std::optional<DriveUse::Reason> DriveUse::reason() const {
    if (const auto* unusable = std::get_if<Unusable>(&value)) return unusable->reason;
    return std::nullopt;
}

DriveUse DriveUse::check(const Facts& facts) {
    // Where the folder lies is judged before its file system: a cloud folder on a read-only ext4
    // volume is refused as a cloud folder, not as read-only.
    if (facts.cloudFolder) return unusable(Reason::cloudFolder());
    if (facts.photosLibrary) return unusable(Reason::photosLibrary());
    if (facts.timeMachine) return unusable(Reason::timeMachine());
    if (among(facts.fsType, usableFormats)) return facts.readOnly ? unusable(Reason::readOnly()) : usable();
    if (facts.fsType == "msdos") return unusable(Reason::format("FAT32"));
    if (facts.fsType == "ntfs") return unusable(Reason::format("NTFS"));
    if (among(facts.fsType, networkFormats)) return unusable(Reason::network());
    // Names are compared exactly, so a type spelled "EXT4" matches nothing above and is refused
    // here under that spelling.
    return unusable(Reason::format(facts.fsType));
}

}  // namespace orrery
