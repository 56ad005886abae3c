#include "Orrery/runtime/LiveWorkers.h"

#include "LarkspurKit/HeapPages.h"
#include "LarkspurKit/Workers.h"

#include <atomic>
#include <utility>

namespace orrery {

namespace {

std::atomic<int64_t> jobs{0};

}  // namespace

int64_t LiveWorkers::busy() { return jobs.load(); }

void LiveWorkers::run(MainScheduler::Task work) { letGo(std::move(work)); }

void LiveWorkers::letGo(MainScheduler::Task work) {
    ++jobs;
    try {
        larkspur::Workers::post([work = std::move(work)]() mutable {
            // What the job holds goes with it, before it counts as ended.
            std::exchange(work, nullptr)();
            // The last job out gives the free pages of every thread's heap back to the system.
            // A run, a preview or a check frees its tables as it ends, but the allocator keeps
            // them in the heaps of the threads that used them, and the next jobs' workers may
            // take other heaps: an application left open would grow from run to run. A run
            // frees its largest tables aside, maybe after its job ended: the pages go back
            // once those are freed too.
            if (--jobs == 0) larkspur::releaseFreeHeapOnceFreed();
        });
    } catch (...) {
        --jobs;
        throw;
    }
}

}  // namespace orrery
