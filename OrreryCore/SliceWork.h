#pragma once
// Pure CPU work over a large array, split into consecutive slices that run at the same
// time. Small inputs take one slice on the calling thread, so a small backup pays nothing.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace orrery::SliceWork {

// How many slices `count` items take when every slice should hold at least `least` items:
// one for small inputs, at most the cores of the machine and never more than 8.
inline size_t slices(size_t count, size_t least) {
    const size_t cores = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    return std::clamp<size_t>(count / std::max<size_t>(least, 1), 1, cores);
}

// The first item of slice `slice` of `count` items in `parts` slices; the slice ends where
// the next begins.
inline size_t begin(size_t slice, size_t count, size_t parts) { return count * slice / parts; }

// Calls work(slice, begin, end) for each of `parts` slices of [0, count), slice 0 on the
// calling thread, and returns once all have ended. When slices throw, the exception of the
// lowest slice is rethrown, as a loop over the slices in order would have thrown it.
template <class Work>
void run(size_t count, size_t parts, Work&& work) {
    parts = std::max<size_t>(parts, 1);
    if (parts == 1) {
        work(size_t{0}, size_t{0}, count);
        return;
    }
    std::vector<std::exception_ptr> failures(parts);
    {
        std::vector<std::jthread> threads;
        threads.reserve(parts - 1);
        const auto one = [&](size_t slice) {
            try {
                work(slice, begin(slice, count, parts), begin(slice + 1, count, parts));
            } catch (...) {
                failures[slice] = std::current_exception();
            }
        };
        for (size_t slice = 1; slice < parts; ++slice) threads.emplace_back(one, slice);
        one(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace orrery::SliceWork
