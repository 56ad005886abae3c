/*
 * Finds the physical disks beneath a file system and compares a folder's with those of "/". The
 * device number from stat() is matched in the mount table, exchanged for that of the mount
 * source's node where there is one, and looked up under sysfs, where collectDisks walks down to
 * the disk names. A device that leads to no disk gives an empty set, and onStartupDisk then
 * compares device numbers instead.
 */
#include "Orrery/system/StartupDisk.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace orrery {

namespace fs = std::filesystem;

namespace {

// The mount table and sysfs both write a device as "major:minor", such as "8:2", so this text is
// the key for both.
std::string numbers(dev_t device) {
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

// The mount source ("/dev/sda2") of the file system whose device numbers are `id`.
std::string mountSource(const std::string& id, const std::string& mountinfo) {
    std::istringstream lines(mountinfo);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string mountId, parentId, numbers;
        fields >> mountId >> parentId >> numbers;
        if (numbers != id) continue;
        // A varying number of optional fields precedes the separator, so type and source are
        // counted from it: " - ext4 /dev/sda2 rw" gives "/dev/sda2".
        const auto dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        std::istringstream tail(line.substr(dash + 3));
        std::string type, source;
        tail >> type >> source;
        return source;
    }
    return "";
}

// The block device's numbers: those of the mount source's device node when it has one,
// else the file system's own (which is the block device for most file systems).
std::string blockNumbers(dev_t device, const std::string& mountinfo) {
    // Btrfs reports an anonymous number such as 0:35, which has no entry in dev/block; its source
    // /dev/sda2 leads to 8:2. That is the node's st_rdev, the device it stands for, not st_dev,
    // where the node is stored.
    const auto source = mountSource(numbers(device), mountinfo);
    struct stat node {};
    if (source.starts_with("/dev/") && ::stat(source.c_str(), &node) == 0 && S_ISBLK(node.st_mode)) {
        return numbers(node.st_rdev);
    }
    return numbers(device);
}

void collectDisks(const fs::path& block, std::set<std::string>& disks, int depth) {
    std::error_code error;
    // The depth limit bounds the recursion, and a path that could not be resolved arrives empty
    // and ends here.
    if (depth > 16 || !fs::exists(block, error)) return;
    bool layered = false;
    for (const auto& slave : fs::directory_iterator(block / "slaves", error)) {
        layered = true;
        collectDisks(fs::canonical(slave.path(), error), disks, depth + 1);
    }
    if (layered) return;
    // A partition's directory lies inside its disk's, so ".../block/sda/sda2" gives the parent's
    // name, "sda".
    if (fs::exists(block / "partition", error)) {
        disks.insert(block.parent_path().filename().string());
    } else if (fs::exists(block / "device", error)) {
        disks.insert(block.filename().string());
    }
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::set<std::string> disksOf(dev_t device, const std::string& mountinfo, const fs::path& sys) {
    std::error_code error;
    const auto block = fs::canonical(sys / "dev/block" / blockNumbers(device, mountinfo), error);
    std::set<std::string> disks;
    if (!error) collectDisks(block, disks, 0);
    return disks;
}

bool onStartupDisk(const fs::path& folder) {
    struct stat own {}, root {};
    if (::stat(folder.c_str(), &own) != 0 || ::stat("/", &root) != 0) return false;
    const auto mountinfo = readAll("/proc/self/mountinfo");
    const auto ownDisks = disksOf(own.st_dev, mountinfo, "/sys");
    const auto rootDisks = disksOf(root.st_dev, mountinfo, "/sys");
    if (ownDisks.empty() || rootDisks.empty()) return own.st_dev == root.st_dev;
    for (const auto& disk : ownDisks) {
        if (rootDisks.contains(disk)) return true;
    }
    return false;
}

}  // namespace orrery
