#pragma once
// A volume of the tests' own, mounted for a test's life: a small tmpfs, or a folder bound
// elsewhere that can leave and come back. Mounting needs root; without it nothing is
// mounted and the test skips.
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

namespace orrery::reliability {

// A tmpfs of `size` mounted for the test's life; none unless the test runs as root and
// may mount.
class SmallVolume {
public:
    SmallVolume(SmallVolume&& other) noexcept
        : at_(other.at_), folder_(other.folder_), mounted_(std::exchange(other.mounted_, false)) {}
    SmallVolume(const std::filesystem::path& at, const std::string& size) : at_(at) {
        std::filesystem::create_directories(at_);
        mounted_ = ::geteuid() == 0 && ::mount("tmpfs", at_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallVolume() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool resize(const std::string& size) {
        return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT, ("size=" + size).c_str()) == 0;
    }
    // Detaches the volume at once; files open on it stay usable, paths no longer reach it.
    void leave() {
        if (mounted_ && ::umount2(at_.c_str(), MNT_DETACH) == 0) mounted_ = false;
    }

    // A folder bound at `at` in place of a tmpfs: what it holds outlives an unmount.
    static SmallVolume bound(const std::filesystem::path& folder, const std::filesystem::path& at) {
        SmallVolume volume(at);
        std::filesystem::create_directories(folder);
        volume.folder_ = folder;
        volume.comeBack();
        return volume;
    }
    // Binds the folder again after leave().
    void comeBack() {
        mounted_ = ::geteuid() == 0 && ::mount(folder_.c_str(), at_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    }

private:
    explicit SmallVolume(const std::filesystem::path& at) : at_(at) { std::filesystem::create_directories(at_); }
    std::filesystem::path at_;
    std::filesystem::path folder_;
    bool mounted_ = false;
};

}  // namespace orrery::reliability
