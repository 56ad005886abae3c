#pragma once
// Jobs on the process's workers (larkspur::Workers), let go: nothing ever waits for a job to end, and a
// job keeps what it needs (the scheduler included) alive until it has.
#include "Orrery/runtime/Workers.h"

#include <cstdint>
#include <functional>

namespace orrery {

class LiveWorkers final : public Workers {
public:
    using Workers::Workers;

    // The jobs of every LiveWorkers of the process that have started and not yet ended.
    static int64_t busy();
    // Runs `work` on the process's workers, counted in busy() until it has ended, with no
    // continuation: for a caller that takes the result itself.
    static void letGo(MainScheduler::Task work);
    // Calls `release` once every job under way (and every release handed to
    // larkspur::freeAside) has ended, on the thread of the last of them, or on a worker at
    // once when none is under way. Of two asked for meanwhile, the later is called.
    static void releaseWhenIdle(std::function<void()> release);

    // releaseWhenIdle with the allocator's own release of the heaps' free pages: for the
    // model, at the end of work that built and freed large tables (a run, a check), so that
    // the pages go back with what the jobs under way free.
    static void giveBackMemory();

protected:
    void run(MainScheduler::Task work) override;
};

}  // namespace orrery
