/*
 * Rounds a buffer inward to 2 MiB boundaries and advises the kernel to use huge pages there.
 */
#include "LarkspurKit/LargeText.h"

#include <sys/mman.h>

#include <cstdint>

namespace larkspur::LargeText {

void preferHugePages(char* data, size_t size) {
    constexpr uintptr_t huge = uintptr_t{2} << 20;
    const auto start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (start + huge - 1) & ~(huge - 1);
    const uintptr_t last = (start + size) & ~(huge - 1);
    // With no whole huge page inside, last may fall below first and the unsigned length would
    // wrap.
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void reserve(std::string& text, size_t size) {
    text.reserve(size);
    preferHugePages(text.data(), text.capacity());
}

}  // namespace larkspur::LargeText
