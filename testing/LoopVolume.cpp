/*
 * Builds, attaches and mounts an ext4 image through shell tools and mount calls. A step that fails
 * ends the constructor early, and mounted_ and device_ then tell the other methods what there is
 * to undo.
 */
#include "testing/LoopVolume.h"

#include "testing/TempDir.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>

namespace orrery::test {

namespace {

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

LoopVolume::LoopVolume(const std::filesystem::path& image, std::filesystem::path at, const std::string& size,
                       const std::string& options)
    : at_(std::move(at)) {
    std::filesystem::create_directories(at_);
    if (::geteuid() != 0) return;
    const std::string quoted = "'" + image.string() + "'";
    if (!run("truncate -s " + size + " " + quoted + " && mkfs.ext4 -q -F " + options + " " + quoted)) return;
    const std::filesystem::path named = image.string() + ".device";
    // std::system returns only a status, so the device name goes through a file beside the image.
    if (std::system(("losetup --find --show " + quoted + " > '" + named.string() + "' 2>/dev/null").c_str()) != 0)
        return;
    device_ = readFile(named);
    while (!device_.empty() && device_.back() == '\n') device_.pop_back();
    mount();
}

LoopVolume::~LoopVolume() {
    unmount();
    if (!device_.empty()) run("losetup -d '" + device_ + "'");
}

bool LoopVolume::mount() {
    // Does nothing when already mounted, so repeated calls do not stack mounts.
    if (!mounted_ && !device_.empty()) mounted_ = ::mount(device_.c_str(), at_.c_str(), "ext4", 0, nullptr) == 0;
    return mounted_;
}

bool LoopVolume::unmount() {
    if (!mounted_) return false;
    // A failed unmount keeps mounted_ true, so that it can be tried again.
    mounted_ = ::umount2(at_.c_str(), MNT_DETACH) != 0;
    return !mounted_;
}

}  // namespace orrery::test
