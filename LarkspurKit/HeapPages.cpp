#include "LarkspurKit/HeapPages.h"

#include "LarkspurKit/Workers.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include <malloc.h>
#include <unistd.h>

namespace larkspur {

namespace {

constexpr std::string_view hugePages = "glibc.malloc.hugetlb=1";
// Two huge pages: a heap grows in steps of 4 MiB, a few hundred calls for a large run
// instead of one a page. The same is the free top each thread's heap keeps when its
// memory is freed, which no trim gives back (the allocator trims only its main heap's
// top): a larger step made a program left running hold tens of megabytes more after each
// run, and took no less time.
constexpr std::string_view topPad = "glibc.malloc.top_pad=4194304";

bool holds(std::string_view tunables, std::string_view name) {
    size_t from = 0;
    while (from <= tunables.size()) {
        const size_t end = std::min(tunables.find(':', from), tunables.size());
        if (tunables.substr(from, end - from).starts_with(name)) return true;
        from = end + 1;
    }
    return false;
}

}  // namespace

std::optional<std::string> heapTunables(std::optional<std::string_view> current, std::string_view hugePageModes) {
    // "always [madvise] never": the bracketed word is the mode in force.
    if (hugePageModes.find("[never]") != std::string_view::npos || hugePageModes.find('[') == std::string_view::npos)
        return std::nullopt;
    const std::string_view before = current.value_or("");
    // A setting of the allocator's own that is there already, the user's or ours, stands.
    if (holds(before, "glibc.malloc.hugetlb=")) return std::nullopt;
    std::string tunables(before);
    if (!tunables.empty()) tunables += ':';
    tunables += hugePages;
    if (!holds(before, "glibc.malloc.top_pad=")) {
        tunables += ':';
        tunables += topPad;
    }
    return tunables;
}

std::optional<std::string> heapTunablesNow() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return std::nullopt;  // the sanitizer's allocator takes no glibc tunables
#else
    std::ifstream modes("/sys/kernel/mm/transparent_hugepage/enabled");
    const std::string text((std::istreambuf_iterator<char>(modes)), std::istreambuf_iterator<char>());
    const char* current = std::getenv("GLIBC_TUNABLES");
    return heapTunables(current ? std::optional<std::string_view>(current) : std::nullopt, text);
#endif
}

void restartWithHeapTunables(char** argv) {
    if (argv == nullptr || argv[0] == nullptr) return;
    const std::optional<std::string> tunables = heapTunablesNow();
    if (!tunables) return;
    const char* current = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> before = current ? std::optional<std::string>(current) : std::nullopt;
    if (::setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    // Not started again: the program goes on as it is, with its environment as it was.
    if (before)
        ::setenv("GLIBC_TUNABLES", before->c_str(), 1);
    else
        ::unsetenv("GLIBC_TUNABLES");
}

void releaseFreeHeap() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    ::malloc_trim(0);
#endif
}

namespace {

std::mutex freeingLock;
int64_t freeing = 0;                  // releases of freeAside not yet over; guarded by freeingLock
std::function<void()> whenFreed;      // asked for meanwhile; guarded by freeingLock

// The last release over calls what was asked for meanwhile.
void freeingEnded() {
    std::function<void()> release;
    {
        std::scoped_lock hold(freeingLock);
        if (--freeing == 0) release = std::exchange(whenFreed, nullptr);
    }
    if (release) release();
}

}  // namespace

void releaseFreeHeapOnceFreed(std::function<void()> release) {
    {
        std::scoped_lock hold(freeingLock);
        if (freeing != 0) {
            whenFreed = std::move(release);
            return;
        }
    }
    release();
}

void freeAside(std::move_only_function<void()> release) noexcept {
    {
        std::scoped_lock hold(freeingLock);
        ++freeing;
    }
    try {
        Workers::post([job = std::move(release)]() mutable {
            job();
            job = nullptr;  // what it held goes before the freeing counts as over
            freeingEnded();
        });
    } catch (...) {
        // No worker (or no memory for one): the job, with what it holds, went as the
        // post failed.
        freeingEnded();
    }
}

}  // namespace larkspur
