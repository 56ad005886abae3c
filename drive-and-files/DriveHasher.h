#pragma once
// How the drive writer reads its files and hashes them: from the medium itself, the cache
// dropped first, to prove what the drive holds; or wherever the system has them, to learn
// whether a file changed. A large file can be read while its last block is hashed on a
// kept worker (for the check, which reads one file after another).
#include "drive-and-files/DrivePaths.h"
#include "drive-and-files/OverlappedHash.h"
#include "drive-and-files/SystemCalls.h"

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace orrery {

class DriveHasher {
public:
    // Reads of at most this many bytes, into one buffer per operation.
    static constexpr size_t chunk = OverlappedHash::blockSize;

    // In one thread, or with each block hashed on a worker while the next is read.
    enum class Reading { plain, overlapped };
    // The medium (the file's cached pages dropped first) or wherever the system has the bytes.
    enum class From { medium, anywhere };
    // Whether a read that went well ends with the drive check, or leaves it to the full flush
    // its caller makes next, which checks the drive before anything relies on the read.
    enum class Check { after, byNextFlush };

    // Reads through `calls`, opening and failing through `paths`; both outlive this.
    DriveHasher(SystemCalls& calls, DrivePaths& paths) : calls_(calls), paths_(paths) {}
    DriveHasher(const DriveHasher&) = delete;
    DriveHasher& operator=(const DriveHasher&) = delete;

    // The hash of the regular file, none for any other kind; `seen` receives the file's
    // status as it was opened, before its first byte was read. Fails as a read failed,
    // `gone` when the drive left meanwhile; throws Cancelled when asked to stop.
    std::optional<std::string> readBack(const Entry& file, const std::function<bool()>& isCancelled,
                                        Reading reading = Reading::plain, From from = From::medium,
                                        struct ::stat* seen = nullptr, Check check = Check::after);
    // The hash of the open file `fd`, read from its start. `size` is the file's size as its
    // status gave it: the buffer holds that and one byte more (the end seen in one read), up
    // to a chunk.
    std::string hash(int fd, int64_t size, const std::function<bool()>& isCancelled, From from = From::medium,
                     Check check = Check::after);
    // The same hash, the next block read while the last one is hashed on a worker thread.
    std::string hashOverlapped(int fd, const std::function<bool()>& isCancelled, From from,
                               Check check = Check::after);
    // One read into `buffer`: the bytes read (0 at the end), none when interrupted (read
    // again, after asking whether to stop); fails on any other error.
    std::optional<size_t> readSome(int fd, std::span<std::byte> buffer);

private:
    SystemCalls& calls_;
    DrivePaths& paths_;
    std::mutex spareLock_;
    std::unique_ptr<OverlappedHash> spareHash_;  // idle, for the next file; guarded by spareLock_
};

}  // namespace orrery
