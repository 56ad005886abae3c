/*
 * Runs each request's job on a worker and holds its record in a map until a later start finds it
 * finished or the destructor empties the map. Records leave the map under the mutex but are
 * dropped after it is released, because dropping one waits for its worker, whose job may itself
 * call `start` or `cancel`.
 */
#include "platform/photos/RequestWorkers.h"

#include <vector>

namespace platform::photos {

RequestWorkers::~RequestWorkers() {
    std::map<RequestId, std::shared_ptr<Work>> left;
    {
        std::scoped_lock lock(mutex_);
        left.swap(work_);
    }
    for (auto& [id, work] : left) work->cancelled = true;
    left.clear();  // joins
}

RequestId RequestWorkers::start(std::function<void(const std::atomic<bool>&)> job) {
    auto work = std::make_shared<Work>();
    std::vector<std::shared_ptr<Work>> finished;
    RequestId id = 0;
    {
        std::scoped_lock lock(mutex_);
        id = nextId_++;
        // Let go of workers that are done, except one that is this very thread.
        for (auto it = work_.begin(); it != work_.end();) {
            // A worker cannot wait for its own end, so its record stays for a later start.
            if (it->second->finished && !it->second->task.runsHere()) {
                finished.push_back(std::move(it->second));
                it = work_.erase(it);
            } else {
                ++it;
            }
        }
        work_.emplace(id, work);
        Work* raw = work.get();
        // The job holds a plain pointer: a shared one would make the record own itself through its
        // task and never go.
        work->task = larkspur::WorkerTask([raw, job = std::move(job)] {
            job(raw->cancelled);
            raw->finished = true;
        });
    }
    finished.clear();  // joins, outside the lock
    return id;
}

void RequestWorkers::cancel(RequestId id) {
    std::scoped_lock lock(mutex_);
    if (auto it = work_.find(id); it != work_.end()) it->second->cancelled = true;
}

}  // namespace platform::photos
