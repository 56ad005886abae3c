#pragma once
// Workers whose jobs wait until the test runs them, on the test's thread, in start order;
// their continuations then wait in the scheduler like any other post.
#include "Orrery/runtime/Workers.h"

#include <deque>

namespace orrery {

class ManualWorkers final : public Workers {
public:
    using Workers::Workers;

    // Runs every job started so far, and those they start; how many ran.
    int runJobs();
    int pendingJobs() const { return static_cast<int>(jobs_.size()); }

protected:
    void run(MainScheduler::Task work) override { jobs_.push_back(std::move(work)); }

private:
    std::deque<MainScheduler::Task> jobs_;
};

}  // namespace orrery
