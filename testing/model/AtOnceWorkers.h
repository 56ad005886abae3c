#pragma once
// Workers that run each job on the caller's thread as it is started, and hand its result to
// the continuation at once: for the looks at disks of a test that is not about when they
// arrive, so that a refresh has read its disks when it returns.
#include "Orrery/runtime/Workers.h"

#include <memory>

namespace orrery {

class AtOnceWorkers final : public Workers {
public:
    AtOnceWorkers() : Workers(std::make_shared<AtOnce>()) {}

protected:
    void run(MainScheduler::Task work) override { work(); }

private:
    // Runs a post at once; its timers never run.
    class AtOnce final : public MainScheduler {
    public:
        void post(Task task) override { task(); }
        Handle after(double, Task) override { return {}; }
    };
};

}  // namespace orrery
