#pragma once
// A small tmpfs mounted for a test's life, a file system of its own beside the test's
// folder. Mounting needs root; without it nothing is mounted and the test skips.
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

namespace orrery::test {

struct TmpfsVolume {
    std::filesystem::path at;
    bool mounted = false;

    explicit TmpfsVolume(std::filesystem::path where) : at(std::move(where)) {
        std::filesystem::create_directories(at);
        mounted = ::geteuid() == 0 && ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~TmpfsVolume() {
        if (mounted) ::umount2(at.c_str(), MNT_DETACH);
    }
    TmpfsVolume(const TmpfsVolume&) = delete;
    TmpfsVolume& operator=(const TmpfsVolume&) = delete;

    bool makeReadOnly() const { return ::mount("tmpfs", at.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0; }
};

}  // namespace orrery::test

#define SKIP_UNLESS_MOUNTED(volume) \
    if (!(volume).mounted) GTEST_SKIP() << "mounting a tmpfs needs root"
