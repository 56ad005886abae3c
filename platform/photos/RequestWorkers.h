#pragma once
// The workers of a library's data and image requests: each request a job on one of the
// process's workers, with a cancellation flag the request's job watches. Workers that are done are let go
// when the next one starts; the owner's destruction cancels what still runs and waits for
// it, so a job may use its owner's members.
#include "platform/photos/PhotoLibrary.h"

#include "LarkspurKit/Workers.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform::photos {

class RequestWorkers {
public:
    RequestWorkers() = default;
    ~RequestWorkers();
    RequestWorkers(const RequestWorkers&) = delete;
    RequestWorkers& operator=(const RequestWorkers&) = delete;

    // Runs `job` on a worker; it learns of cancellation through its flag.
    RequestId start(std::function<void(const std::atomic<bool>& cancelled)> job);
    // Sets the request's cancellation flag; nothing for a request that is done or unknown.
    void cancel(RequestId id);

private:
    struct Work {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> finished{false};
        larkspur::WorkerTask task;
    };

    std::mutex mutex_;
    std::map<RequestId, std::shared_ptr<Work>> work_;  // guarded by mutex_
    RequestId nextId_ = 1;                             // guarded by mutex_
};

}  // namespace platform::photos
