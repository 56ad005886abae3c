#pragma once
// Reads a part back from the medium while its later bytes are still being written. Each
// whole window the part sends out is, once its write-back has finished and its pages are
// clean, dropped from the cache, read back and hashed here, on a worker of its own; after
// the part's full flush only what is left is dropped and read. A page written back and
// dropped can only come from the drive, and the full flush still comes before the seal
// answers, so the read-back proves what it proved when it all came after the flush. Any
// window that cannot be waited for is left to that last read.
#include "drive-and-files/DriveHasher.h"
#include "drive-and-files/DrivePaths.h"
#include "drive-and-files/SystemCalls.h"

#include "LarkspurKit/Workers.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

namespace orrery {

class EarlyReadBack {
public:
    // How much of a part read back early goes to the drive at a time: large enough that the
    // drive writes in long runs, small enough that the read-back follows the writing
    // closely. A whole number of pages, so that a window's last page is complete and never
    // written again.
    static constexpr int64_t window = int64_t{8} << 20;

    using PathHook = std::function<void(const std::string& path)>;

    // Starts reading back the part file at `path` (in the parts folder `paths` reaches) on a
    // worker of its own; `beforeReadBack` is called there as the read-back begins. Every
    // reference outlives this.
    EarlyReadBack(SystemCalls& calls, DrivePaths& paths, DriveHasher& hasher, const PathHook& beforeReadBack,
                  std::string path);
    EarlyReadBack(const EarlyReadBack&) = delete;
    EarlyReadBack& operator=(const EarlyReadBack&) = delete;
    // Unfinished, it stops after its current read and is joined.
    ~EarlyReadBack() = default;

    // The write-back of the bytes up to `end` was started.
    void sentOut(int64_t end);
    // After the part's full flush: reads the rest to the end of the file and answers the
    // hash of every byte read back; none when the part is no regular file. Fails as the
    // read-back failed.
    std::optional<std::string> finish();

private:
    void work(const std::stop_token& stop);
    std::optional<std::string> readBack(const std::stop_token& stop);
    // Reads and hashes `count` bytes, or every byte to the end of the file when none; answers
    // how many were read, fewer at the end of the file.
    int64_t read(int fd, larkspur::Sha256& sha, std::span<std::byte> buffer, std::optional<int64_t> count,
                 const std::stop_token& stop);

    SystemCalls& calls_;
    DrivePaths& paths_;
    DriveHasher& hasher_;
    const PathHook& beforeReadBack_;
    const std::string path_;
    std::mutex lock_;
    std::condition_variable_any changed_;
    int64_t sent_ = 0;                   // guarded by lock_
    bool flushed_ = false;               // guarded by lock_
    std::optional<std::string> result_;  // the worker's until it is joined
    std::exception_ptr failure_;         // the worker's until it is joined
    larkspur::WorkerTask worker_;        // last: stopped and joined before anything it uses goes
};

}  // namespace orrery
