#pragma once
// Jobs on the process's workers (larkspur::Workers), let go: nothing ever waits for a job to end, and a
// job keeps what it needs (the scheduler included) alive until it has.
#include "Orrery/runtime/Workers.h"

#include <cstdint>

namespace orrery {

class LiveWorkers final : public Workers {
public:
    using Workers::Workers;

    // The jobs of every LiveWorkers of the process that have started and not yet ended.
    static int64_t busy();
    // Runs `work` on the process's workers, counted in busy() until it has ended, with no
    // continuation: for a caller that takes the result itself.
    static void letGo(MainScheduler::Task work);

protected:
    void run(MainScheduler::Task work) override;
};

}  // namespace orrery
