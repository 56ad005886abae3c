/*
 * Runs posts and timers on the thread that calls drain or advance, against a clock that moves only
 * in advance. Tasks are taken out under the lock and called without it, because they may post or
 * arm timers themselves, which locks the same mutex.
 */
#include "testing/model/ManualScheduler.h"

#include <algorithm>

namespace orrery {

void ManualScheduler::post(Task task) {
    std::scoped_lock lock(mutex_);
    posts_.push_back(std::move(task));
}

MainScheduler::Handle ManualScheduler::after(double seconds, Task task) {
    std::scoped_lock lock(mutex_);
    auto timer = std::make_shared<Timer>();
    timer->due = now_ + std::max(seconds, 0.0);
    timer->order = armed_++;
    timer->task = std::move(task);
    timers_.push_back(timer);
    // The weak pointer lets a handle cancel after its timer has run or the scheduler has gone; it
    // then does nothing.
    return Handle([weak = std::weak_ptr<Timer>(timer)] {
        if (auto timer = weak.lock()) timer->cancelled = true;
    });
}

int ManualScheduler::drain() {
    int ran = 0;
    for (;;) {
        Task task;
        {
            std::scoped_lock lock(mutex_);
            if (posts_.empty()) return ran;
            task = std::move(posts_.front());
            posts_.pop_front();
        }
        task();
        ++ran;
    }
}

std::shared_ptr<ManualScheduler::Timer> ManualScheduler::nextDue(double limit) {
    std::scoped_lock lock(mutex_);
    // Cancelled timers are dropped here, so they neither run nor move the clock.
    std::erase_if(timers_, [](const auto& timer) { return timer->cancelled.load(); });
    auto soonest = std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
    });
    if (soonest == timers_.end() || (*soonest)->due > limit) return nullptr;
    auto timer = *soonest;
    timers_.erase(soonest);
    now_ = std::max(now_, timer->due);
    return timer;
}

void ManualScheduler::advance(double seconds) {
    const double target = now() + std::max(seconds, 0.0);
    // Each pass looks again, so timers armed on the way count. From 5, advance(3) aims at 8: a
    // timer due at 7 that arms another for 1 second later sees it run too, while one armed for 2
    // seconds waits for 9.
    while (auto timer = nextDue(target)) {
        timer->task();
        drain();
    }
    {
        std::scoped_lock lock(mutex_);
        now_ = target;
    }
    drain();
}

double ManualScheduler::now() const {
    std::scoped_lock lock(mutex_);
    return now_;
}

int ManualScheduler::pendingTimers() const {
    std::scoped_lock lock(mutex_);
    return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](const auto& timer) { return !timer->cancelled; }));
}

int ManualScheduler::pendingPosts() const {
    std::scoped_lock lock(mutex_);
    return static_cast<int>(posts_.size());
}

}  // namespace orrery
