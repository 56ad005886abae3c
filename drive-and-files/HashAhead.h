#pragma once
// Hashes a list of files ahead of their callers on a worker of its own, one after the
// other; a caller that wants one still to be hashed there waits for it. One list at a time,
// from one caller. What the hashing learns is kept by the hashing itself (the writer's
// HashMemo); a file that fails is passed over, and its caller meets the failure itself.
#include "LarkspurKit/Workers.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace orrery {

class HashAhead {
public:
    // Hashes one file; asked to stop through the token.
    using Hashing = std::function<void(const std::string& path, const std::stop_token& stop)>;

    explicit HashAhead(Hashing hashing) : hashing_(std::move(hashing)) {}
    HashAhead(const HashAhead&) = delete;
    HashAhead& operator=(const HashAhead&) = delete;
    // Stops after the file at work and joins.
    ~HashAhead() = default;

    // Starts on `paths` once the last list is done. Without a thread, nothing is hashed
    // ahead and whoever asks hashes the file itself.
    void start(const std::vector<std::string>& paths) noexcept;
    // Waits while `path` is still to be hashed ahead.
    void waitFor(const std::string& path);

private:
    void work(const std::stop_token& stop);

    const Hashing hashing_;
    std::mutex lock_;
    std::condition_variable done_;
    std::vector<std::string> ahead_;  // still to be hashed, the one at work first; guarded by lock_
    larkspur::WorkerTask worker_;     // last: stopped and joined before anything it uses goes
};

}  // namespace orrery
