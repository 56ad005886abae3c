#pragma once
// Workers that run each job on a thread of their own, as the live ones do, for a test whose
// job must block (a disk held on a latch) while the test's thread, the model's main thread,
// goes on. Their continuations wait in the test's scheduler like any other post.
#include "Orrery/runtime/Workers.h"
#include "testing/model/ManualScheduler.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orrery {

class ThreadWorkers final : public Workers {
public:
    explicit ThreadWorkers(std::shared_ptr<ManualScheduler> main) : Workers(main), main_(std::move(main)) {}
    // Joins every job's thread: a test lets go of what its jobs wait on first.
    ~ThreadWorkers() override {
        std::scoped_lock lock(mutex_);
        for (std::thread& thread : threads_) thread.join();
    }

    // Brings what the jobs post to the main thread until no more than `held` jobs run (those
    // the test holds) and nothing is left to bring; false when that has not come about
    // within 10 s.
    bool settle(int held = 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            main_->drain();
            // A job posts its answer before it counts as ended.
            if (running_ <= held && main_->pendingPosts() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

protected:
    void run(MainScheduler::Task work) override {
        ++running_;
        std::scoped_lock lock(mutex_);
        threads_.emplace_back([this, work = std::move(work)]() mutable {
            work();
            --running_;
        });
    }

private:
    std::shared_ptr<ManualScheduler> main_;
    std::atomic<int> running_ = 0;
    std::mutex mutex_;
    std::vector<std::thread> threads_;  // guarded by mutex_
};

// An open of a drive that waits until the test lets it go on, or 10 s (so that a test
// whose open is made on its own thread fails rather than hangs): `entered` counts the opens
// that reached it. Let go when it ends, so that no worker is left waiting.
class HeldOpen {
public:
    ~HeldOpen() { letGo(); }
    void wait() {
        ++entered;
        std::unique_lock lock(mutex_);
        goOn_.wait_for(lock, std::chrono::seconds(10), [this] { return let_; });
    }
    void letGo() {
        {
            std::scoped_lock lock(mutex_);
            let_ = true;
        }
        goOn_.notify_all();
    }
    std::atomic<int> entered = 0;

private:
    std::mutex mutex_;
    std::condition_variable goOn_;
    bool let_ = false;  // guarded by mutex_
};

}  // namespace orrery
