#pragma once
// The process's workers: threads that take one job after another, so that work done per
// file, per request or per stage runs on a thread already there instead of one made for
// it. Making a thread costs a system call, a stack and a heap's first pages, and a run of
// thousands of small files made thousands of them.
//
// One worker per core (up to eight) stays once made. A job may wait (on a drive, on a
// platform call that hangs, on another job), so a job that finds every worker busy gets a
// new one rather than a place in a queue: no job ever waits behind another that waits for
// it. Workers beyond the kept number end after a while without work.
//
// A `WorkerTask` is one job on a worker with the handle of a `std::jthread`: a stop it can
// watch, a join that waits until the job has returned and its captures are gone, a
// destructor that asks it to stop and joins, and a detach that lets it go.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace larkspur {

namespace Workers {

// How many workers stay once made: one per core, at least two, up to eight.
size_t kept();

// Runs `job` on a worker: an idle one, else a new one. Throws std::system_error, as
// std::thread does, when no worker can be had; the job is then dropped unrun.
void post(std::move_only_function<void()> job);

// On a worker: has `then` called on it once the job it runs now has returned and what the
// job held is gone (where a thread of its own would have ended); true. False, with nothing
// done, on a thread that is no worker.
bool afterThisJob(std::function<void()> then);

// Workers alive now, those of them running a job, and how many were ever made (for tests
// and benchmarks).
size_t alive();
size_t busy();
size_t made();

}  // namespace Workers

class WorkerTask {
public:
    WorkerTask() noexcept = default;
    // Runs `body(stop_token)` or `body()` on a worker; throws std::system_error when no
    // worker can be had.
    template <class F>
    explicit WorkerTask(F&& body) : state_(std::make_shared<State>()) {
        using Body = std::decay_t<F>;
        try {
            Workers::post([state = state_, body = Body(std::forward<F>(body))]() mutable {
                state->started(std::this_thread::get_id());
                if constexpr (std::is_invocable_v<Body&, std::stop_token>)
                    body(state->stop.get_token());
                else
                    body();
                // What the job holds goes with it, before it counts as ended.
                { [[maybe_unused]] Body gone = std::move(body); }
                state->finished();
            });
        } catch (...) {
            state_.reset();  // never run: nothing to wait for
            throw;
        }
    }
    ~WorkerTask() {
        if (joinable()) {
            request_stop();
            join();
        }
    }
    WorkerTask(WorkerTask&& other) noexcept = default;
    WorkerTask& operator=(WorkerTask&& other) noexcept {
        if (this != &other) {
            if (joinable()) {
                request_stop();
                join();
            }
            state_ = std::move(other.state_);
        }
        return *this;
    }
    WorkerTask(const WorkerTask&) = delete;
    WorkerTask& operator=(const WorkerTask&) = delete;

    bool joinable() const noexcept { return state_ != nullptr; }
    // Waits until the job has returned. From the job itself it cannot: the task is let go.
    void join() {
        if (!state_) return;
        state_->waitDone();
        state_.reset();
    }
    void detach() noexcept { state_.reset(); }
    bool request_stop() noexcept { return state_ && state_->stop.request_stop(); }
    std::stop_source get_stop_source() const noexcept { return state_ ? state_->stop : std::stop_source(std::nostopstate); }
    // Whether the job has returned.
    bool done() const {
        if (!state_) return true;
        std::scoped_lock hold(state_->lock);
        return state_->ended;
    }
    // Whether the calling thread is the one running the job.
    bool runsHere() const {
        if (!state_) return false;
        std::scoped_lock hold(state_->lock);
        return !state_->ended && state_->runner == std::this_thread::get_id();
    }

private:
    struct State {
        std::stop_source stop;
        std::mutex lock;
        std::condition_variable changed;
        std::thread::id runner;  // guarded by lock
        bool ended = false;      // guarded by lock

        void started(std::thread::id id) {
            std::scoped_lock hold(lock);
            runner = id;
        }
        void finished() {
            {
                std::scoped_lock hold(lock);
                ended = true;
            }
            changed.notify_all();
        }
        void waitDone() {
            std::unique_lock hold(lock);
            if (!ended && runner == std::this_thread::get_id()) return;  // the job's own thread
            changed.wait(hold, [&] { return ended; });
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace larkspur
