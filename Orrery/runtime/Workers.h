#pragma once
// Blocking work off the main thread. start(job, done) runs job(stop) elsewhere and hands
// its result to done on the main thread through the scheduler. The handle's cancel()
// requests the stop and drops the continuation: once it is called, done never runs.
// LiveWorkers run each job on a thread of its own that nobody joins, so a job that hangs in
// a platform call never holds up the main thread; ManualWorkers run jobs when a test says.
//
// Jobs return their failures as values: an exception that leaves a job ends the process.
#include "Orrery/runtime/MainScheduler.h"

#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace orrery {

class Workers {
public:
    class Handle {
    public:
        Handle() = default;
        // On the main thread.
        void cancel();
        // A job was started through this handle (and the handle not reset since).
        explicit operator bool() const { return state_ != nullptr; }

    private:
        friend class Workers;
        struct State {
            std::stop_source stop;
            bool dropped = false;  // read and written on the main thread only
        };
        std::shared_ptr<State> state_;
    };

    explicit Workers(std::shared_ptr<MainScheduler> main) : main_(std::move(main)) {}
    virtual ~Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Called on the main thread.
    template <class Job, class Done>
    Handle start(Job job, Done done) {
        Handle handle;
        handle.state_ = std::make_shared<Handle::State>();
        run([state = handle.state_, main = main_, job = std::move(job), done = std::move(done)]() mutable {
            using Result = std::invoke_result_t<Job&, std::stop_token>;
            if constexpr (std::is_void_v<Result>) {
                job(state->stop.get_token());
                main->post([state, done = std::move(done)]() mutable {
                    if (!state->dropped) done();
                });
            } else {
                Result result = job(state->stop.get_token());
                main->post([state, done = std::move(done), result = std::move(result)]() mutable {
                    if (!state->dropped) done(std::move(result));
                });
            }
        });
        return handle;
    }

protected:
    // Runs `work` off the main thread, or when the test says.
    virtual void run(MainScheduler::Task work) = 0;

private:
    std::shared_ptr<MainScheduler> main_;
};

}  // namespace orrery
