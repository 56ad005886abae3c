#pragma once
// A run over a large library builds a few hundred megabytes of small objects on several
// threads. glibc's allocator, left to its defaults, grows each thread's heap a page at a
// time (one mprotect per page, each taking the address-space lock that every page fault
// of every other thread needs) and leaves all of it to 4 KiB pages, so the process spends
// more time in the kernel than in its own work. Its tunables ask for transparent huge
// pages and for heaps grown in large steps, but glibc reads them only when a process
// starts: a program that wants them starts itself once more with them set.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace larkspur {

// The value GLIBC_TUNABLES should have for the heap settings above, given its value now
// (none when unset) and the text of /sys/kernel/mm/transparent_hugepage/enabled; none
// when nothing is to be changed: the settings are there already, or the system offers no
// transparent huge pages at all.
std::optional<std::string> heapTunables(std::optional<std::string_view> current, std::string_view hugePageModes);

// The value GLIBC_TUNABLES should have for this process, from its environment and the
// system's modes; none when nothing is to be changed or the allocator is not glibc's. A
// program that starts another with it in the child's environment spares the child its
// restart below.
std::optional<std::string> heapTunablesNow();

// Starts the running program again, with the same arguments, with GLIBC_TUNABLES as
// heapTunables says; returns when there is nothing to change, when the allocator is not
// glibc's (sanitizer builds bring their own), or when the program cannot be started again.
// Call it first in main, before any thread exists.
void restartWithHeapTunables(char** argv);

// Gives the pages that the allocator holds free, in every thread's heap, back to the
// system. A stage that ran on many threads leaves its freed memory in their heaps, where
// the next stage, on other threads, cannot use it. The free top of each thread's heap is
// not given back (glibc trims only the main heap's); the settings above keep it to 4 MiB.
// Takes a few milliseconds; for the ends of long stages.
void releaseFreeHeap();

// Calls `release` (by default releaseFreeHeap) once every release handed to freeAside is
// over: at once when none is under way, else on the thread of the last of them, so that what
// they free goes back too. Of two asked for meanwhile, the later is called.
void releaseFreeHeapOnceFreed(std::function<void()> release = releaseFreeHeap);

// Runs `release`, which frees what it holds when it runs or goes, on a thread of its own
// that nobody waits for: a caller done with millions of small blocks goes on at once while
// they are freed, and nothing is left behind in a program that goes on running. Where no
// thread can be had, what `release` holds is freed here. It must hold whatever it needs.
void freeAside(std::move_only_function<void()> release) noexcept;

}  // namespace larkspur
