#pragma once
// A slow drive for the benchmarks: an ext4 volume on a loop device over a file, its reads
// and writes held by the block layer's throttle to a rate and a number of operations per
// second, as a USB hard disk holds them. It needs root, a free loop device and the throttle
// of cgroup v1's blkio controller; it is unmounted, detached and its file removed when it
// goes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace orrery::bench {

class SlowDevice {
public:
    struct Limits {
        int64_t bytesPerSecond = 40'000'000;  // reads and writes each
        int64_t operationsPerSecond = 150;    // reads and writes each: a hard disk's seeks
    };

    // The volume mounted at `mount` (made when missing) over the file `image` of `size`
    // bytes, with an inode for every `bytesPerInode` bytes, not yet slowed: a benchmark fills
    // it at full speed first; none, with the reason in `why`, where it cannot be made.
    static std::unique_ptr<SlowDevice> make(const std::filesystem::path& image, const std::filesystem::path& mount,
                                            int64_t size, int64_t bytesPerInode, Limits limits, std::string& why);
    // Flushes what was written to it, then holds it to its limits from now on; false, with
    // the reason in `why`, when the flush failed or the throttle refused.
    bool slowDown(std::string& why);
    ~SlowDevice();
    SlowDevice(const SlowDevice&) = delete;
    SlowDevice& operator=(const SlowDevice&) = delete;

    const std::filesystem::path& mount() const { return mount_; }
    // What it is, for the benchmark's report: "ext4 on /dev/loop0 over a 2.00 GiB file,
    // throttled (cgroup v1 blkio) to 40.0 MB/s and 150 operations/s each way", or "..., not
    // throttled yet" before slowDown.
    std::string describe() const;

private:
    SlowDevice() = default;
    // Tears down whatever of it was made; every step is tried.
    void tearDown() noexcept;

    std::filesystem::path image_;
    std::filesystem::path mount_;
    std::string device_;  // "/dev/loopN"; empty until attached
    std::string numbers_;  // "major:minor" of the device
    bool mounted_ = false;
    bool throttled_ = false;
    int64_t size_ = 0;
    Limits limits_;
};

}  // namespace orrery::bench
