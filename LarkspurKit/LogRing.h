#pragma once
// The newest lines this process has logged, kept in memory so that a support report can
// show them: the journal is shared by every process and user, and reading it back would
// need rights the application may not have. Bounded, so that a process that runs for
// weeks keeps only its newest lines. Safe to use from several threads at once.
#include "LarkspurKit/Log.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string_view>
#include <vector>

namespace larkspur {

class LogRing {
public:
    struct Line {
        std::chrono::system_clock::time_point date;
        Log::Entry entry;

        bool operator==(const Line&) const = default;
    };

    // Enough for a day of ordinary use; a report shows at most the newest 200 of them.
    static constexpr size_t defaultCapacity = 2000;

    explicit LogRing(size_t capacity = defaultCapacity);
    LogRing(const LogRing&) = delete;
    LogRing& operator=(const LogRing&) = delete;

    // Keeps `entry`, dropping the oldest line when the ring is full.
    void add(std::chrono::system_clock::time_point date, Log::Entry entry);
    // The lines of `subsystem`, oldest first.
    std::vector<Line> lines(std::string_view subsystem) const;

    // The ring every Log of this process writes to, besides its backend.
    static LogRing& process();

private:
    const size_t capacity_;
    mutable std::mutex lock_;
    std::deque<Line> lines_;  // guarded by lock_
};

}  // namespace larkspur
