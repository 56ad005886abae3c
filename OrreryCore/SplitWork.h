#pragma once
// Pure work over many items cut into contiguous ranges, one range per thread, so that a
// large library's per-asset checks take a fraction of their time on one core. Each range
// writes only its own outputs; the caller merges them in range order, so that the result
// is the one a single pass gives. Every thread is joined before the call returns.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace orrery {

// How many ranges `count` items are cut into: one below `minimum` items (small libraries
// pay nothing for threads), else one per core up to eight, each of at least `minimum`.
inline size_t rangesFor(size_t count, size_t minimum) {
    if (count < 2 * minimum) return 1;
    const size_t cores = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    return std::min(cores, count / minimum);
}

// Calls `work(range, begin, end)` for every range of [0, count), cut as `rangesFor` says,
// the first range on the calling thread. When ranges fail, the exception of the first of
// them in range order is rethrown, as a single pass would have met it first.
template <class Work>
void splitWork(size_t count, size_t minimum, Work&& work) {
    const size_t ranges = rangesFor(count, minimum);
    if (ranges <= 1) {
        work(size_t{0}, size_t{0}, count);
        return;
    }
    std::vector<std::exception_ptr> failed(ranges);
    auto run = [&](size_t range) {
        try {
            work(range, count * range / ranges, count * (range + 1) / ranges);
        } catch (...) {
            failed[range] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(ranges - 1);
        for (size_t range = 1; range < ranges; ++range) threads.emplace_back(run, range);
        run(0);
    }
    for (const std::exception_ptr& error : failed)
        if (error) std::rethrow_exception(error);
}

}  // namespace orrery
