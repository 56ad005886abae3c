#pragma once
// The main-thread scheduler in virtual time: posts wait until drain(), timers until
// advance() moves the clock past their deadline; both run on the caller's thread.
#include "Orrery/runtime/MainScheduler.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace orrery {

class ManualScheduler final : public MainScheduler {
public:
    void post(Task task) override;
    Handle after(double seconds, Task task) override;

    // Runs the posted tasks in order, and those they post, until none is left; how many ran.
    int drain();
    // Moves the virtual clock forward, running each timer that falls due in deadline order
    // (in arming order for equal deadlines) at its deadline, with the posts it makes
    // drained after it; then drains what is left.
    void advance(double seconds);

    // Seconds of virtual time since the scheduler was made.
    double now() const;
    // Timers armed and neither run nor cancelled.
    int pendingTimers() const;
    // Posts waiting for drain().
    int pendingPosts() const;

private:
    struct Timer {
        double due = 0;
        long order = 0;
        Task task;
        std::atomic<bool> cancelled = false;  // set by a handle, which may outlive the scheduler
    };

    std::shared_ptr<Timer> nextDue(double limit);

    mutable std::mutex mutex_;
    std::deque<Task> posts_;                     // guarded by mutex_
    std::vector<std::shared_ptr<Timer>> timers_;  // guarded by mutex_
    double now_ = 0;                             // guarded by mutex_
    long armed_ = 0;                             // guarded by mutex_
};

}  // namespace orrery
