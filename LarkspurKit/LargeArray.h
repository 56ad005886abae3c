#pragma once
// Memory for the few large arrays of one pass over millions of elements (tables and lists
// of several megabytes that the pass fills once and lets go of at its end).
//
// The heap places such an array by its own state: in a mapping of its own, whose edges
// rarely fall on the 2 MiB boundaries of a huge page (and one under 2 MiB is never marked
// for them), so that it is brought in 4 KiB at a time, one page fault each; or in fresh
// space at the top of the heap, in huge pages. Which one it gets changes from run to run
// with where the system put the heap, and a pass whose arrays are a few megabytes each
// then takes two to four times as long in one run as in the next. Here an array of a
// megabyte or more gets a mapping of its own in whole 2 MiB pages, marked for transparent
// huge pages, every time; a smaller one comes from the heap as usual.
#include <cstddef>
#include <new>
#include <vector>

namespace larkspur {

// Memory for `bytes`, aligned for any type, and its release with the same size.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* memory, std::size_t bytes) noexcept;

// The same, as an allocator for standard containers.
template <class T>
struct LargeArrayAllocator {
    using value_type = T;

    LargeArrayAllocator() = default;
    template <class U>
    LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(allocateLarge(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept { freeLarge(memory, count * sizeof(T)); }

    friend bool operator==(const LargeArrayAllocator&, const LargeArrayAllocator&) { return true; }
};

template <class T>
using LargeVector = std::vector<T, LargeArrayAllocator<T>>;

}  // namespace larkspur
