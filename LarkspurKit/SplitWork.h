#pragma once
// Pure work over many items cut into contiguous ranges, one range per thread, so that a
// large library's per-item work takes a fraction of its time on one core. Each range
// writes only its own outputs; the caller merges them in range order, so that the result
// is the one a single pass gives. Every range has returned before the call returns.
#include "LarkspurKit/Workers.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace larkspur {

// How many threads are worth having for work split this way: one per core, up to eight.
inline size_t workThreads() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8); }

// How many ranges `count` items are cut into: one below `minimum` items (small libraries
// pay nothing for threads), else one per core up to eight, each of at least `minimum`.
inline size_t rangesFor(size_t count, size_t minimum) {
    if (count < 2 * minimum) return 1;
    return std::min(workThreads(), count / minimum);
}

// Calls `work(0)` .. `work(count - 1)`, each on a worker of its own where one can be had;
// the calling thread takes the first and any that found no worker. When several fail, the
// exception of the lowest is rethrown, as a single pass in order would have met it first.
template <class Work>
void runEach(size_t count, const Work& work) {
    if (count == 0) return;
    std::vector<std::exception_ptr> failed(count);
    const auto guarded = [&](size_t k) {
        try {
            work(k);
        } catch (...) {
            failed[k] = std::current_exception();
        }
    };
    {
        std::vector<WorkerTask> tasks;
        tasks.reserve(count - 1);
        size_t started = 1;
        for (; started < count; ++started) {
            try {
                tasks.emplace_back([&guarded, started] { guarded(started); });
            } catch (const std::system_error&) {
                break;  // no worker to be had: the rest run here
            }
        }
        guarded(0);
        for (size_t k = started; k < count; ++k) guarded(k);
    }
    for (const std::exception_ptr& error : failed)
        if (error) std::rethrow_exception(error);
}

// The first item of range `range` when `count` items are cut into `ranges`; a range ends
// where the next begins.
inline size_t rangeBegin(size_t range, size_t count, size_t ranges) { return count * range / ranges; }

// Calls `work(range, begin, end)` for every one of `ranges` ranges of [0, count).
template <class Work>
void splitWork(size_t count, size_t ranges, const Work& work) {
    ranges = std::max<size_t>(ranges, 1);
    runEach(ranges, [&](size_t range) {
        work(range, rangeBegin(range, count, ranges), rangeBegin(range + 1, count, ranges));
    });
}

}  // namespace larkspur
