#pragma once
// Room for a text of tens of megabytes that is about to be written for the first time.
// Every first write to a fresh small page of memory costs the kernel a fault, and a text
// that large takes thousands of them; backed by huge pages it takes a handful.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace orrery::LargeText {

// Asks that the whole huge pages inside [data, data + size) be backed by huge pages when
// first written. Only a hint: where the kernel declines, nothing changes but the speed.
inline void preferHugePages(char* data, size_t size) {
    constexpr uintptr_t huge = uintptr_t{2} << 20;
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + huge - 1) & ~(huge - 1);
    const uintptr_t last = (start + size) & ~(huge - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Reserves room for `size` bytes in an empty text, on huge pages where that helps.
inline void reserve(std::string& text, size_t size) {
    text.reserve(size);
    preferHugePages(text.data(), text.capacity());
}

}  // namespace orrery::LargeText
