#pragma once
// Pure steps done ahead of the point where their results are used: run in order on a
// thread of their own while the caller goes on with other work, and handed back one by one
// in the same order. A step that fails hands its exception to the caller where it asks for
// that result, so a failure surfaces where doing the step in place would have thrown it;
// the steps after a failed one are never run, as they would not have been in place.
//
// One result at a time: a step begins only once the result before it was used and let go,
// since each may be tens of megabytes. Without `onThread` (small inputs: a thread costs more
// than it saves) each step runs on the caller's thread when its result is asked for. The
// steps must not read what the caller changes meanwhile. When the owner is given up before
// every result was used, the steps not yet begun are skipped; one running is waited for.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "LarkspurKit/Workers.h"

namespace larkspur {

template <class T>
class WorkAhead {
public:
    using Step = std::function<T()>;

    WorkAhead(std::vector<Step> steps, bool onThread) : steps_(std::move(steps)) {
        if (!onThread || steps_.empty()) return;
        try {
            thread_ = WorkerTask([this](std::stop_token stop) { runAll(stop); });
        } catch (const std::system_error&) {
            // No thread to be had: the steps run in place.
        }
    }
    ~WorkAhead() {
        if (thread_.joinable()) {
            thread_.request_stop();
            thread_.join();
        }
    }
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    // Calls `use` with the next step's result, waiting for it if needed; throws the step's
    // own exception, or that of an earlier step that failed, when it could not be had.
    template <class Use>
    void use(Use&& use) {
        if (next_ >= steps_.size()) throw std::logic_error("WorkAhead: every result was used");
        const size_t index = next_++;
        if (!thread_.joinable()) {
            std::unique_lock hold(lock_);
            if (failure_) std::rethrow_exception(failure_);
            hold.unlock();
            runOne(index);
        }
        std::optional<T> result;
        {
            std::unique_lock hold(lock_);
            settled_.wait(hold, [&] { return done_ > index || failure_; });
            if (done_ <= index) std::rethrow_exception(failure_);
            result.swap(result_);
        }
        // The next step may begin once this result is gone, however `use` ends.
        struct Release {
            WorkAhead& owner;
            size_t used;
            ~Release() {
                {
                    std::scoped_lock hold(owner.lock_);
                    owner.used_ = used;
                }
                owner.settled_.notify_all();
            }
        };
        const Release release{*this, index + 1};
        std::forward<Use>(use)(std::move(*result));
        result.reset();
    }

private:
    void runOne(size_t index) {
        std::optional<T> result;
        std::exception_ptr failure;
        try {
            result.emplace(steps_[index]());
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::scoped_lock hold(lock_);
            if (failure) {
                failure_ = failure;
            } else {
                result_ = std::move(result);
                done_ = index + 1;
            }
        }
        settled_.notify_all();
    }
    void runAll(std::stop_token stop) {
        for (size_t index = 0; index < steps_.size(); ++index) {
            {
                std::unique_lock hold(lock_);
                if (!settled_.wait(hold, stop, [&] { return used_ == index; })) return;
            }
            runOne(index);
            std::scoped_lock hold(lock_);
            if (failure_) return;
        }
    }

    const std::vector<Step> steps_;
    size_t next_ = 0;  // the caller's thread only: the step whose result is asked for next
    std::mutex lock_;
    std::condition_variable_any settled_;
    std::optional<T> result_;     // guarded by lock_: the result of step done_ - 1, until used
    size_t done_ = 0;             // guarded by lock_: steps finished without failure
    size_t used_ = 0;             // guarded by lock_: results used and let go
    std::exception_ptr failure_;  // guarded by lock_: the step that failed
    WorkerTask thread_;           // last: started once everything it uses is made
};

}  // namespace larkspur
