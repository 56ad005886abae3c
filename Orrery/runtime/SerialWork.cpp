/*
 * Runs queued jobs one at a time: add() starts a worker only when none is draining, and that
 * worker's drain() takes jobs until the queue is empty.
 */
#include "Orrery/runtime/SerialWork.h"

namespace orrery {

void SerialWork::add(Job job) {
    const auto workers = workers_.lock();
    if (!workers) return;
    {
        std::scoped_lock guard(lock_);
        jobs_.push_back(std::move(job));
        if (draining_) return;
        draining_ = true;
    }
    workers->start([self = shared_from_this()](std::stop_token) { self->drain(); }, [] {});
}

bool SerialWork::settle(std::chrono::milliseconds within) {
    std::unique_lock guard(lock_);
    return settled_.wait_for(guard, within, [this] { return !draining_ && jobs_.empty(); });
}

void SerialWork::drain() {
    for (;;) {
        Job job;
        {
            std::scoped_lock guard(lock_);
            // The empty check and the clearing of draining_ share one lock, so a job added
            // meanwhile is either taken here or starts a new drain.
            if (jobs_.empty()) {
                draining_ = false;
                settled_.notify_all();
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace orrery
