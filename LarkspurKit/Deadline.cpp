#include "LarkspurKit/Deadline.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>

namespace larkspur::Deadline {

struct Pool::Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;  // guarded by mutex
    bool closing = false;                    // guarded by mutex

    // One worker's life: the jobs in turn until the pool goes and the queue is empty.
    void serve() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return closing || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }
};

Pool::Pool(int width) : queue_(std::make_shared<Queue>()) {
    if (width < 1) throw std::invalid_argument("a pool needs a width of at least 1");
    // Workers hold the queue, not the pool, so that one stuck in a work that never returns
    // outlives the pool without touching freed memory.
    for (int i = 0; i < width; ++i) detail::detached([queue = queue_] { queue->serve(); });
}

Pool::~Pool() {
    {
        std::scoped_lock lock(queue_->mutex);
        queue_->closing = true;
    }
    queue_->changed.notify_all();
}

void Pool::submit(std::function<void()> job) {
    {
        std::scoped_lock lock(queue_->mutex);
        queue_->jobs.push_back(std::move(job));
    }
    queue_->changed.notify_one();
}

namespace detail {

void detached(std::function<void()> job) { std::thread(std::move(job)).detach(); }

void waitUntilOver(Clock& clock, double seconds, std::stop_token over) {
    constexpr double longest = 1e9;  // about 31 years: beyond it the clock's arithmetic would overflow
    const double limit = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, longest);
    clock.sleepFor(Clock::Duration(limit), std::move(over));
}

}  // namespace detail

}  // namespace larkspur::Deadline
