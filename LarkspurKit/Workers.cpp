#include "LarkspurKit/Workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <utility>
#include <vector>

namespace larkspur::Workers {

namespace {

// What afterThisJob asked for on this worker, while it runs a job.
thread_local std::vector<std::function<void()>>* afterJob = nullptr;

// How long a worker beyond the kept number waits for work before it ends.
constexpr std::chrono::seconds spareLife{20};

class Pool {
public:
    Pool() : kept_(std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 8)) {}

    size_t kept() const { return kept_; }

    void post(std::move_only_function<void()> job) {
        std::unique_lock hold(lock_);
        jobs_.push_back(std::move(job));
        if (idle_ >= jobs_.size()) {
            // A waiting worker for each job waiting, this one included.
            hold.unlock();
            ready_.notify_one();
            return;
        }
        try {
            std::thread([this] { work(); }).detach();
        } catch (...) {
            jobs_.pop_back();
            throw;
        }
        ++alive_;
        made_.fetch_add(1, std::memory_order_relaxed);
    }

    size_t alive() {
        std::scoped_lock hold(lock_);
        return alive_;
    }
    size_t busy() {
        std::scoped_lock hold(lock_);
        return alive_ - idle_;
    }
    size_t made() const { return made_.load(std::memory_order_relaxed); }

private:
    void work() {
        std::vector<std::function<void()>> after;
        afterJob = &after;
        std::unique_lock hold(lock_);
        for (;;) {
            while (jobs_.empty()) {
                ++idle_;
                const bool spare = alive_ > kept_;
                const bool woken = spare ? ready_.wait_for(hold, spareLife, [&] { return !jobs_.empty(); })
                                         : (ready_.wait(hold, [&] { return !jobs_.empty(); }), true);
                --idle_;
                if (!woken && alive_ > kept_) {
                    --alive_;
                    return;
                }
            }
            std::move_only_function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            hold.unlock();
            run(job);
            job = nullptr;  // its captures go on this worker, outside the lock
            for (auto& then : std::exchange(after, {})) then();
            hold.lock();
        }
    }

    // A job that throws ends the program, as it would on a thread of its own.
    static void run(std::move_only_function<void()>& job) noexcept { job(); }

    const size_t kept_;
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::move_only_function<void()>> jobs_;  // guarded by lock_
    size_t idle_ = 0;                                   // workers waiting for a job; guarded by lock_
    size_t alive_ = 0;                                  // guarded by lock_
    std::atomic<size_t> made_{0};
};

// Never destroyed: workers may still wait on it while the program ends.
Pool& pool() {
    static Pool* const shared = new Pool;
    return *shared;
}

}  // namespace

size_t kept() { return pool().kept(); }

void post(std::move_only_function<void()> job) { pool().post(std::move(job)); }

bool afterThisJob(std::function<void()> then) {
    if (afterJob == nullptr) return false;
    afterJob->push_back(std::move(then));
    return true;
}

size_t alive() { return pool().alive(); }

size_t busy() { return pool().busy(); }

size_t made() { return pool().made(); }

}  // namespace larkspur::Workers
