/*
 * Runs delayed blocks on one thread. Callers file a block in a map under its deadline and wake the
 * thread, which sleeps until the earliest deadline, takes that block out and runs it. Since the
 * blocks share the thread, a slow one delays those behind it.
 */
#include "platform/network/NetworkMonitor.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace platform::network {
namespace {

// One thread that runs each block at its deadline, in deadline order.
class ThreadScheduler : public Scheduler {
public:
    ThreadScheduler() : thread_([this](std::stop_token stop) { run(stop); }) {}

    // The jthread, declared last, is destroyed first and joins, so the mutex and the map outlive
    // the loop.
    ~ThreadScheduler() override {
        thread_.request_stop();
        changed_.notify_all();
    }

    void after(double seconds, std::function<void()> block) override {
        // A negative or NaN delay counts as zero.
        const auto delay = std::chrono::duration<double>(seconds > 0 ? seconds : 0);
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(delay);
        {
            std::scoped_lock lock(mutex_);
            blocks_.emplace(deadline, std::move(block));
        }
        changed_.notify_all();
    }

private:
    using Clock = std::chrono::steady_clock;

    void run(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        while (!stop.stop_requested()) {
            if (blocks_.empty()) {
                changed_.wait(lock, stop, [&] { return !blocks_.empty(); });
                continue;
            }
            auto first = blocks_.begin();
            if (first->first > Clock::now()) {
                const auto deadline = first->first;
                // Wakes early for a block due sooner. The map cannot be empty here, since only
                // this thread erases from it.
                changed_.wait_until(lock, stop, deadline, [&] { return blocks_.begin()->first < deadline; });
                continue;
            }
            std::function<void()> block = std::move(first->second);
            blocks_.erase(first);
            // Unlocked so that the block may itself call after(), which takes this mutex.
            lock.unlock();
            block();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::multimap<Clock::time_point, std::function<void()>> blocks_;  // guarded by mutex_
    std::jthread thread_;  // last: starts after the fields above exist
};

}  // namespace

std::shared_ptr<Scheduler> liveScheduler() {
    static auto scheduler = std::make_shared<ThreadScheduler>();
    return scheduler;
}

}  // namespace platform::network
