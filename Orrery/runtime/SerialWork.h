#pragma once
// Jobs that run off the main thread one after another, in the order they were added: at
// most one worker job at a time takes them from the queue, so a later job never finishes
// before an earlier one. Held by shared pointer: the draining job keeps the queue alive.
#include "Orrery/runtime/Workers.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace orrery {

class SerialWork : public std::enable_shared_from_this<SerialWork> {
public:
    using Job = std::move_only_function<void()>;

    // The workers are held weakly: a job waiting on them holds this queue.
    explicit SerialWork(std::weak_ptr<Workers> workers) : workers_(std::move(workers)) {}

    // On the main thread. Jobs return their failures as values, as every worker job does.
    void add(Job job);

    // Waits until every job added has run, at most `within`; whether they all have. For
    // the process's end, which would otherwise cut a queued save short.
    bool settle(std::chrono::milliseconds within);

private:
    void drain();

    std::weak_ptr<Workers> workers_;
    std::mutex lock_;
    std::condition_variable settled_;  // told when the queue runs dry
    std::deque<Job> jobs_;   // guarded by lock_
    bool draining_ = false;  // a worker job is taking jobs; guarded by lock_
};

}  // namespace orrery
