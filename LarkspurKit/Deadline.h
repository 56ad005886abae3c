#pragma once
// Blocking work with a time limit, for calls that may hang (a slow volume, a stuck
// service). The caller gets the work's value only when it comes in time; otherwise it gets
// nothing at the limit and goes on, while the work finishes (or gives up) on its own
// thread and its late value is dropped. A work that never returns keeps its thread for
// good: the thread is detached, never joined, so the caller's wait stays bounded.
//
// The limit is measured on the injected clock, so that tests run in virtual time.
#include "LarkspurKit/Clock.h"
#include "LarkspurKit/SettleOnce.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace larkspur::Deadline {

// Answers true once the caller's outcome is settled (value delivered, limit passed or
// caller stopped), so that long work can stop early; what it returns after that is dropped.
using IsOver = std::function<bool()>;

// A bounded set of worker threads shared by several callers: at most `width` jobs run at
// once, the others wait their turn in order. A queued job whose caller's outcome is
// already settled skips its work when its turn comes.
class Pool {
public:
    // Throws std::invalid_argument for a width below 1, which would never run a job.
    explicit Pool(int width);
    // Lets the workers go once the queue is empty; a job still running keeps its worker.
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void submit(std::function<void()> job);

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

namespace detail {

// The outcome of one call: the first delivery wins; `over` is stopped at that moment,
// which wakes the caller's timed wait.
template <class T>
struct Outcome {
    SettleOnce<std::optional<T>> once;
    std::stop_source over;

    void deliver(std::optional<T> value) {
        if (once.settle(std::move(value))) over.request_stop();
    }
};

// Delivers what `work` returns; a work that throws gives nothing at once (on a thread of
// its own, an escaping exception would end the process).
template <class T, class Work, class... Args>
void deliver(Outcome<T>& outcome, Work& work, Args&&... args) {
    try {
        outcome.deliver(work(std::forward<Args>(args)...));
    } catch (...) {
        outcome.deliver(std::nullopt);
    }
}

// Runs `job` on a fresh thread that nobody joins.
void detached(std::function<void()> job);

// Waits on `clock` until `seconds` have passed or `over` is stopped; a limit below zero
// or not a number counts as zero, one beyond a billion seconds as a billion.
void waitUntilOver(Clock& clock, double seconds, std::stop_token over);

// Waits for the work's delivery or the limit, whichever comes first, and answers the winner.
template <class T>
std::optional<T> await(const std::shared_ptr<Outcome<T>>& outcome, double seconds, Clock& clock) {
    waitUntilOver(clock, seconds, outcome->over.get_token());
    outcome->deliver(std::nullopt);  // the limit, unless something came first
    return outcome->once.wait();
}

}  // namespace detail

// Runs `work` (no arguments, returns a value) on a thread of its own and waits at most
// `seconds` for it: the value when it came in time, else nothing at the limit.
template <class Work>
auto wait(double seconds, Work work, Clock& clock = Clock::system()) -> std::optional<std::invoke_result_t<Work&>> {
    using T = std::invoke_result_t<Work&>;
    auto outcome = std::make_shared<detail::Outcome<T>>();
    detail::detached([outcome, work = std::move(work)]() mutable { detail::deliver(*outcome, work); });
    return detail::await(outcome, seconds, clock);
}

// Runs `work`, which is given an IsOver, on `pool` (or on a thread of its own when `pool`
// is null) and returns on the first of its value, the limit of `seconds` and a stop
// requested on `stop`: the value, or nothing. A caller already stopped gets nothing at
// once and its work never runs.
template <class Work>
auto run(double seconds, Pool* pool, Work work, std::stop_token stop, Clock& clock = Clock::system())
    -> std::optional<std::invoke_result_t<Work&, IsOver>> {
    using T = std::invoke_result_t<Work&, IsOver>;
    auto outcome = std::make_shared<detail::Outcome<T>>();
    // Runs at once when the caller is already stopped, so that its job finds the outcome settled.
    std::stop_callback onStop(stop, [outcome] { outcome->deliver(std::nullopt); });
    auto job = [outcome, work = std::move(work)]() mutable {
        if (outcome->once.isSettled()) return;
        IsOver isOver = [outcome] { return outcome->once.isSettled(); };
        detail::deliver(*outcome, work, std::move(isOver));
    };
    if (pool) {
        pool->submit(std::move(job));
    } else {
        detail::detached(std::move(job));
    }
    return detail::await(outcome, seconds, clock);
}

}  // namespace larkspur::Deadline
