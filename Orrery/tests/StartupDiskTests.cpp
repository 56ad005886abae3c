#include "Orrery/system/StartupDisk.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/sysmacros.h>

namespace orrery::test {
namespace {

namespace fs = std::filesystem;

// A block-device tree shaped as the kernel's: /sys/dev/block/<major>:<minor> links into
// /sys/devices, partitions sit inside their disk, device-mapper devices list the devices
// they are built on under "slaves".
class FakeSys {
public:
    FakeSys() {
        disk("sda", "8:0");
        partition("sda", "sda1", "8:1");
        partition("sda", "sda2", "8:2");
        disk("sdb", "8:16");
        partition("sdb", "sdb1", "8:17");
        disk("nvme0n1", "259:0");
        partition("nvme0n1", "nvme0n1p3", "259:3");
        // A LUKS volume inside an LVM volume on sda2 and nvme0n1p3.
        mapped("dm-0", "253:0", {"sda2", "nvme0n1p3"});
        mapped("dm-1", "253:1", {"dm-0"});
        // A loop device belongs to no disk.
        node("virtual/block/loop0", "7:0");
    }
    fs::path root() const { return dir.path(); }

private:
    void node(const std::string& place, const std::string& numbers) {
        const auto folder = dir / ("devices/" + place);
        fs::create_directories(folder);
        fs::create_directories(dir / "dev/block");
        fs::create_directory_symlink(folder, dir / ("dev/block/" + numbers));
        fs::create_directories(dir / "class/block");
        fs::create_directory_symlink(folder, dir / ("class/block/" + folder.filename().string()));
    }
    void disk(const std::string& name, const std::string& numbers) {
        node("pci/block/" + name, numbers);
        fs::create_directories(dir / ("devices/pci/block/" + name + "/device"));
    }
    void partition(const std::string& disk, const std::string& name, const std::string& numbers) {
        node("pci/block/" + disk + "/" + name, numbers);
        writeFile(dir / ("devices/pci/block/" + disk + "/" + name + "/partition"), "1\n");
    }
    void mapped(const std::string& name, const std::string& numbers, const std::vector<std::string>& beneath) {
        node("virtual/block/" + name, numbers);
        const auto slaves = dir / ("devices/virtual/block/" + name + "/slaves");
        fs::create_directories(slaves);
        for (const auto& below : beneath) {
            fs::create_directory_symlink(fs::canonical(dir / ("class/block/" + below)), slaves / below);
        }
    }
    TempDir dir;
};

TEST(StartupDiskTest, FollowsEachDeviceToItsDisks) {
    const FakeSys sys;
    struct Case {
        const char* name;
        dev_t device;
        std::string mountinfo;
        std::set<std::string> disks;
    };
    const Case cases[] = {
        {"a partition", makedev(8, 2), "", {"sda"}},
        {"a whole disk", makedev(8, 16), "", {"sdb"}},
        {"an nvme partition", makedev(259, 3), "", {"nvme0n1"}},
        {"device-mapper over two disks", makedev(253, 1), "", {"sda", "nvme0n1"}},
        {"a loop device", makedev(7, 0), "", {}},
        {"no such device", makedev(9, 9), "", {}},
        {"a file system without a block device", makedev(0, 31),
         "36 25 0:31 / /tmp rw,relatime shared:1 - tmpfs tmpfs rw\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(disksOf(c.device, c.mountinfo, sys.root()), c.disks);
    }
}

// /proc is a file system of its own on no disk: a folder there is not on the startup disk,
// which an answer that says yes to every folder would miss.
TEST(StartupDiskTest, TheRootFolderIsOnTheStartupDiskAndAFileSystemOnNoDiskIsNot) {
    EXPECT_TRUE(onStartupDisk("/"));
    EXPECT_FALSE(onStartupDisk("/proc"));
    EXPECT_FALSE(onStartupDisk("/no/such/folder"));
}

}  // namespace
}  // namespace orrery::test
