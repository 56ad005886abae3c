#include "bench/support/SlowDevice.h"

#include "bench/support/Measure.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>

namespace orrery::bench {

namespace fs = std::filesystem;

namespace {

const fs::path throttleFolder = "/sys/fs/cgroup/blkio";

// Writes "major:minor value" to one of the throttle's files of the root group, which holds
// the writeback of every process; false when it cannot.
bool throttle(const std::string& file, const std::string& numbers, int64_t value) {
    std::ofstream out(throttleFolder / file);
    out << numbers << ' ' << value << '\n';
    out.close();
    return static_cast<bool>(out);
}

bool throttleAll(const std::string& numbers, const SlowDevice::Limits& limits) {
    return throttle("blkio.throttle.read_bps_device", numbers, limits.bytesPerSecond) &&
           throttle("blkio.throttle.write_bps_device", numbers, limits.bytesPerSecond) &&
           throttle("blkio.throttle.read_iops_device", numbers, limits.operationsPerSecond) &&
           throttle("blkio.throttle.write_iops_device", numbers, limits.operationsPerSecond);
}

// Runs a command; its first line of output, or the reason it failed in `why`.
bool command(const std::vector<std::string>& argv, std::string& output, std::string& why) {
    try {
        Child child = run(argv);
        output = child.output.substr(0, child.output.find('\n'));
        if (child.status == 0) return true;
        why = argv[0] + " failed with status " + std::to_string(child.status);
    } catch (const std::exception& error) {
        why = error.what();
    }
    return false;
}

}  // namespace

std::unique_ptr<SlowDevice> SlowDevice::make(const fs::path& image, const fs::path& mount, int64_t size,
                                             int64_t bytesPerInode, Limits limits, std::string& why) {
    if (::geteuid() != 0) {
        why = "not running as root (a loop device and the block throttle need it)";
        return nullptr;
    }
    for (const char* tool : {"losetup", "mkfs.ext4", "mount", "umount"})
        if (!have(tool)) {
            why = std::string(tool) + " is not installed";
            return nullptr;
        }
    if (!fs::exists(throttleFolder / "blkio.throttle.write_bps_device")) {
        why = "the kernel offers no block throttle here (no cgroup v1 blkio controller at " + throttleFolder.string() +
              ")";
        return nullptr;
    }
    std::unique_ptr<SlowDevice> device(new SlowDevice());
    device->image_ = image;
    device->mount_ = mount;
    device->size_ = size;
    device->limits_ = limits;
    std::string output;
    try {
        {
            std::ofstream file(image, std::ios::binary | std::ios::trunc);
        }
        fs::resize_file(image, static_cast<uintmax_t>(size));  // sparse
        fs::create_directories(mount);
    } catch (const std::exception& error) {
        why = error.what();
        return nullptr;
    }
    if (!command({"losetup", "--find", "--show", image.string()}, output, why)) return nullptr;
    device->device_ = output;
    struct ::stat status {};
    if (::stat(device->device_.c_str(), &status) != 0 || !S_ISBLK(status.st_mode)) {
        why = "losetup named no block device: " + device->device_;
        return nullptr;
    }
    device->numbers_ = std::to_string(major(status.st_rdev)) + ":" + std::to_string(minor(status.st_rdev));
    // Inode tables and journal written out now, not by the kernel in the background once
    // mounted, where their tens of megabytes would count as the benchmark's writes.
    if (!command({"mkfs.ext4", "-q", "-F", "-i", std::to_string(bytesPerInode), "-E",
                  "lazy_itable_init=0,lazy_journal_init=0", device->device_},
                 output, why) ||
        !command({"mount", device->device_, mount.string()}, output, why))
        return nullptr;
    device->mounted_ = true;
    return device;
}

bool SlowDevice::slowDown(std::string& why) {
    // What was written before goes out now at full speed, not under the limits later.
    std::string output;
    if (!command({"sync", "-f", mount_.string()}, output, why)) return false;
    throttled_ = true;  // undone even when only some of the limits took
    if (!throttleAll(numbers_, limits_)) {
        why = "the block throttle refused the limits for " + device_;
        return false;
    }
    return true;
}

SlowDevice::~SlowDevice() { tearDown(); }

void SlowDevice::tearDown() noexcept {
    try {
        std::string output, why;
        if (throttled_) throttleAll(numbers_, Limits{.bytesPerSecond = 0, .operationsPerSecond = 0});
        if (mounted_ && !command({"umount", mount_.string()}, output, why))
            std::fprintf(stderr, "slow device: %s; %s stays mounted\n", why.c_str(), mount_.c_str());
        if (!device_.empty() && !command({"losetup", "-d", device_}, output, why))
            std::fprintf(stderr, "slow device: %s; %s stays attached\n", why.c_str(), device_.c_str());
        std::error_code ignored;
        fs::remove(image_, ignored);
    } catch (const std::exception&) {
        // Tearing down goes as far as it can.
    }
}

std::string SlowDevice::describe() const {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f MB/s", static_cast<double>(limits_.bytesPerSecond) / 1e6);
    return "ext4 on " + device_ + " over a " + bytesText(size_) + " file, throttled (cgroup v1 blkio) to " + rate +
           " and " + std::to_string(limits_.operationsPerSecond) + " operations/s each way" +
           (throttled_ ? "" : ", not throttled yet");
}

}  // namespace orrery::bench
