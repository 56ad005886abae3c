#pragma once
// The main-thread scheduler on Qt's event loop, for the thread that makes it.
//
// Posts go into a queue of our own under a mutex and wake the loop through an eventfd it
// watches, so that the hand-over from another thread is ordered by our lock and not only
// by Qt's internals. Delays use a timerfd on CLOCK_BOOTTIME, which counts time spent in
// suspend as the model's continuous clock does (a QTimer counts monotonic time, which
// stops in suspend); when the system gives no timer, a QTimer stands in.
#include "Orrery/runtime/MainScheduler.h"
#include "Orrery/runtime/TimerCalls.h"

#include <memory>

namespace orrery {

class QtMainScheduler final : public MainScheduler {
public:
    explicit QtMainScheduler(TimerCalls& calls = TimerCalls::system());
    // May run on any thread; tasks still waiting are dropped.
    ~QtMainScheduler() override;
    QtMainScheduler(const QtMainScheduler&) = delete;
    QtMainScheduler& operator=(const QtMainScheduler&) = delete;

    void post(Task task) override;
    Handle after(double seconds, Task task) override;

private:
    class Inbox;
    class Pump;
    std::shared_ptr<Inbox> inbox_;
    Pump* pump_;  // a QObject of the main thread; owns the inbox's wake-up and the timers
    TimerCalls& calls_;
};

}  // namespace orrery
