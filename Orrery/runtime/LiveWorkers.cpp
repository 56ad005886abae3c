#include "Orrery/runtime/LiveWorkers.h"

#include "LarkspurKit/HeapPages.h"
#include "LarkspurKit/Workers.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace orrery {

namespace {

std::atomic<int64_t> jobs{0};

// The release asked for and not yet called. Never destroyed: a job may still end on its
// worker while the process exits.
struct WhenIdle {
    std::mutex lock;
    std::function<void()> release;  // guarded by lock
};
WhenIdle& whenIdle() {
    static auto* const asked = new WhenIdle;
    return *asked;
}

}  // namespace

int64_t LiveWorkers::busy() { return jobs.load(); }

void LiveWorkers::run(MainScheduler::Task work) { letGo(std::move(work)); }

void LiveWorkers::letGo(MainScheduler::Task work) {
    ++jobs;
    try {
        larkspur::Workers::post([work = std::move(work)]() mutable {
            // What the job holds goes with it, before it counts as ended.
            std::exchange(work, nullptr)();
            if (--jobs != 0) return;
            // The last job out gives the heaps' free pages back when that was asked for. A
            // run, a preview or a check frees its tables as it ends, but the allocator keeps
            // them in the heaps of the threads that used them, and the next jobs' workers may
            // take other heaps: an application left open would grow from run to run. Only
            // after such work, though: giving the pages back walks every thread's heap and
            // takes milliseconds with each heap's lock held, and after every small job (each
            // look at the drive) it cost a fifth of the application's time and held up the
            // thread that waited for the look. A run frees its largest tables aside, maybe
            // after its job ended: the pages go back once those are freed too.
            std::function<void()> release;
            {
                WhenIdle& asked = whenIdle();
                std::scoped_lock hold(asked.lock);
                release = std::exchange(asked.release, nullptr);
            }
            if (release) larkspur::releaseFreeHeapOnceFreed(std::move(release));
        });
    } catch (...) {
        --jobs;
        throw;
    }
}

void LiveWorkers::releaseWhenIdle(std::function<void()> release) {
    {
        WhenIdle& asked = whenIdle();
        std::scoped_lock hold(asked.lock);
        asked.release = std::move(release);
    }
    // A job of its own, so that the release comes also when nothing else is under way; it
    // ends first or after the jobs under way, and the last of them calls the release.
    try {
        letGo([] {});
    } catch (...) {
        // No worker could be had: the pages stay with the allocator, which reuses them.
    }
}

void LiveWorkers::giveBackMemory() { releaseWhenIdle(larkspur::releaseFreeHeap); }

}  // namespace orrery
