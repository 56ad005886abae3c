#pragma once
// Whether a folder lies on the disk the system runs from. Comparing devices alone misses a
// separate /home partition on the system disk, so each file system is followed from its
// mount source through the block-device tree to the physical disks beneath it: from a
// partition up to its disk, and through device-mapper's "slaves" (LVM, LUKS) down to the
// disks it is built on.
#include <filesystem>
#include <set>
#include <string>
#include <sys/types.h>

namespace orrery {

// The physical disks ("sda", "nvme0n1") beneath the file system of device `device`, found
// through the mount table text `mountinfo` and the sysfs tree at `sys`; empty when they
// cannot be found (tmpfs, a network mount).
std::set<std::string> disksOf(dev_t device, const std::string& mountinfo, const std::filesystem::path& sys);

// True when the folder's file system and "/" share a physical disk; when either cannot be
// followed to a disk, when both lie on one device. False when either cannot be examined.
bool onStartupDisk(const std::filesystem::path& folder);

}  // namespace orrery
