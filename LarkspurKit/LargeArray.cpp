#include "LarkspurKit/LargeArray.h"

#include <cstdint>

#include <sys/mman.h>

namespace larkspur {

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;
// From this size on an array gets a mapping of its own.
constexpr std::size_t largeBytes = std::size_t{1} << 20;

std::size_t mappedBytes(std::size_t bytes) { return (bytes + hugePage - 1) / hugePage * hugePage; }

}  // namespace

void* allocateLarge(std::size_t bytes) {
    if (bytes < largeBytes) return ::operator new(bytes);
    const std::size_t size = mappedBytes(bytes);
    // One huge page more than needed, so that a run of whole huge pages lies inside; the
    // rest is given back at once.
    void* mapped = ::mmap(nullptr, size + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + hugePage - 1) / hugePage * hugePage;
    if (aligned > start) ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + size + hugePage;
    if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* memory = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    // Where the system offers huge pages only on request; elsewhere this changes nothing.
    ::madvise(memory, size, MADV_HUGEPAGE);
#endif
    return memory;
}

void freeLarge(void* memory, std::size_t bytes) noexcept {
    if (memory == nullptr) return;
    if (bytes < largeBytes) {
        ::operator delete(memory);
        return;
    }
    ::munmap(memory, mappedBytes(bytes));
}

}  // namespace larkspur
