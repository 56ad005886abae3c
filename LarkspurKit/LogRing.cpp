/*
 * Keeps recent log lines in a deque under one mutex; readers get copies, so they can use them
 * without holding the lock.
 */
#include "LarkspurKit/LogRing.h"

#include <utility>

namespace larkspur {

LogRing::LogRing(size_t capacity) : capacity_(capacity) {}

void LogRing::add(std::chrono::system_clock::time_point date, Log::Entry entry) {
    std::scoped_lock lock(lock_);
    // At capacity 0 the next check would call pop_front on an empty deque, which is undefined.
    if (capacity_ == 0) return;
    if (lines_.size() == capacity_) lines_.pop_front();
    lines_.push_back(Line{.date = date, .entry = std::move(entry)});
}

std::vector<LogRing::Line> LogRing::lines(std::string_view subsystem) const {
    std::scoped_lock lock(lock_);
    std::vector<Line> out;
    for (const Line& line : lines_)
        if (line.entry.subsystem == subsystem) out.push_back(line);
    return out;
}

LogRing& LogRing::process() {
    // Never destroyed: threads may still log while the process exits.
    static LogRing* const ring = new LogRing();
    return *ring;
}

}  // namespace larkspur
