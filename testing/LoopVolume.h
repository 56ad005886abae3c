#pragma once
// An ext4 file system in an image file, on a loop device, mounted on a folder for a test's
// life: a disk of its own. Unmounted, it leaves its mount point behind, an empty folder of
// the disk beneath; mounted again, it is the same disk on the same device. Making one needs
// root, mkfs.ext4 and losetup; where any is missing nothing is mounted and the test skips.
#include <filesystem>
#include <string>

namespace orrery::test {

class LoopVolume {
public:
    // Makes the image `image` of `size` ("16M") with mkfs.ext4 and its `options` ("-L
    // Pictures"), attaches it to a free loop device and mounts it on `at` (made when missing).
    LoopVolume(const std::filesystem::path& image, std::filesystem::path at, const std::string& size,
               const std::string& options = "");
    // Unmounts and detaches.
    ~LoopVolume();
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;

    // Mounts the device on the folder again; whether it is mounted.
    bool mount();
    // Unmounts it as `umount -l` does, leaving the folder; whether it was.
    bool unmount();

    const std::string& device() const { return device_; }
    bool mounted() const { return mounted_; }

private:
    std::filesystem::path at_;
    std::string device_;  // "/dev/loopN"; empty when none is attached
    bool mounted_ = false;
};

}  // namespace orrery::test

#define SKIP_UNLESS_LOOP_MOUNTED(volume) \
    if (!(volume).mounted()) GTEST_SKIP() << "no ext4 image can be mounted on a loop device here (root only)"
