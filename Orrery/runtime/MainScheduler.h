#pragma once
// Where the model's work runs: the main thread. `post` hands a task to it from any
// thread; `after` runs a task there once a delay has passed, counting time spent in
// suspend, and gives a handle that cancels it. The live scheduler is the Qt event loop
// (QtMainScheduler); ManualScheduler runs posts and timers only when a test says so.
#include <functional>
#include <utility>

namespace orrery {

class MainScheduler {
public:
    using Task = std::move_only_function<void()>;

    // Cancels a task of `after`. A handle that goes away cancels nothing.
    class Handle {
    public:
        Handle() = default;
        explicit Handle(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
        // On the main thread; the task never runs after this. Later calls do nothing.
        void cancel() {
            if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
        }

    private:
        std::function<void()> cancel_;
    };

    virtual ~MainScheduler() = default;

    // Runs `task` on the main thread after the tasks posted before it. Callable from any
    // thread; a task still waiting when the scheduler goes never runs.
    virtual void post(Task task) = 0;

    // Runs `task` on the main thread `seconds` from now (at once for zero or less).
    // Called on the main thread.
    virtual Handle after(double seconds, Task task) = 0;
};

}  // namespace orrery
