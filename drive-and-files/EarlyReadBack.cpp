/*
 * Lets one worker thread hash a part file while its writer is still filling it. The writer raises
 * sent_ through sentOut, and the worker follows at most a window at a time; finish sets flushed_,
 * which moves the worker on to one last read up to the end of the file. A single hash runs through
 * both stages, so the bytes must be read in order and once each. The result or the exception goes
 * back through plain members.
 */
#include "drive-and-files/EarlyReadBack.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <vector>

namespace orrery {

EarlyReadBack::EarlyReadBack(SystemCalls& calls, DrivePaths& paths, DriveHasher& hasher,
                             const PathHook& beforeReadBack, std::string path)
    : calls_(calls),
      paths_(paths),
      hasher_(hasher),
      beforeReadBack_(beforeReadBack),
      path_(std::move(path)),
      worker_([this](const std::stop_token& stop) { work(stop); }) {}

void EarlyReadBack::sentOut(int64_t end) {
    {
        // Changed under the lock, so that the worker cannot test its condition, miss this change
        // and then sleep through the notification.
        std::scoped_lock guard(lock_);
        sent_ = end;
    }
    changed_.notify_all();
}

std::optional<std::string> EarlyReadBack::finish() {
    {
        std::scoped_lock guard(lock_);
        flushed_ = true;
    }
    changed_.notify_all();
    worker_.join();
    // The join above is what makes failure_ and result_ readable here without the lock.
    if (failure_) std::rethrow_exception(failure_);
    return result_;
}

void EarlyReadBack::work(const std::stop_token& stop) {
    try {
        result_ = readBack(stop);
    } catch (...) {
        failure_ = std::current_exception();
    }
}

std::optional<std::string> EarlyReadBack::readBack(const std::stop_token& stop) {
    const Held held = paths_.openFile(paths_.partEntry(path_));
    const int fd = held.fd();
    struct ::stat status {};
    if (calls_.fstat(fd, status) != 0) paths_.fail(errno);
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    if (beforeReadBack_) beforeReadBack_(path_);
    larkspur::Sha256 sha;
    std::vector<std::byte> buffer(DriveHasher::chunk);
    int64_t done = 0;   // the bytes read back so far
    bool early = true;  // whether windows are still read before the flush
    for (;;) {
        int64_t sent = 0;
        {
            std::unique_lock guard(lock_);
            // Once early is false, new bytes no longer wake the worker: only the flush or a stop
            // does.
            changed_.wait(guard, stop, [&] { return flushed_ || (early && sent_ > done); });
            if (stop.stop_requested()) throw Cancelled();
            if (flushed_) break;
            sent = sent_;
        }
        // With done at 8 MiB and sent at 20 MiB this window ends at 16 MiB, and the next one at 20
        // MiB.
        const int64_t end = std::min(sent, done + window);
        // Waits for the window's write-back: only clean pages leave the cache.
        constexpr unsigned int written =
            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
        if (calls_.syncRange(fd, done, end - done, written) != 0) {
            // done has not moved, so the last read takes in this window too.
            early = false;
            continue;
        }
        calls_.fadvise(fd, done, end - done, POSIX_FADV_DONTNEED);
        const int64_t got = read(fd, sha, buffer, end - done, stop);
        done += got;
        // A file shorter than what was written: the rest, if any, is read after the flush.
        if (done < end) early = false;
    }
    // Everything is flushed: what is left leaves the cache and comes from the medium.
    calls_.fadvise(fd, done, 0, POSIX_FADV_DONTNEED);
    // Carries on from the descriptor's own position, where the last window's read ended.
    read(fd, sha, buffer, std::nullopt, stop);
    // A descriptor pointed at /dev/null reads as an early end of file, so a drive let go meanwhile
    // must fail here rather than yield the hash of a shortened file.
    paths_.checkPresent();
    return Sealed::hex(sha.finish());
}

int64_t EarlyReadBack::read(int fd, larkspur::Sha256& sha, std::span<std::byte> buffer, std::optional<int64_t> count,
                            const std::stop_token& stop) {
    int64_t got = 0;
    while (!count || got < *count) {
        if (stop.stop_requested()) throw Cancelled();
        const size_t want = count ? static_cast<size_t>(std::min<int64_t>(*count - got, std::ssize(buffer)))
                                  : buffer.size();
        const std::optional<size_t> some = hasher_.readSome(fd, buffer.first(want));
        // An interrupted read goes round again, past the stop test.
        if (!some) continue;
        if (*some == 0) break;
        sha.update(buffer.first(*some));
        got += static_cast<int64_t>(*some);
    }
    return got;
}

}  // namespace orrery
