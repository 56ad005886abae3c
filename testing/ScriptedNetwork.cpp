/*
 * Puts network reports and delayed work under a test's control. Monitors register their handlers
 * in the shared ScriptedNetwork, and report() stores the path and passes it to them.
 * ManualScheduler keeps blocks by deadline until advance() reaches them. Both call out with their
 * mutex released, so a callback can start, cancel or schedule more.
 */
#include "testing/ScriptedNetwork.h"

namespace platform::network {

class ScriptedNetwork::Monitor : public PathMonitor {
public:
    explicit Monitor(std::shared_ptr<ScriptedNetwork> network) : network_(std::move(network)) {}
    ~Monitor() override { cancel(); }

    void start(std::function<void(const Path&)> handler) override {
        std::optional<Path> first;
        {
            std::scoped_lock lock(network_->mutex_);
            token_ = network_->nextToken_++;
            network_->active_.emplace(token_, handler);
            ++network_->started_;
            // Read under the same lock as the registration, so a concurrent report() is either the
            // current path here or finds the handler in active_.
            first = network_->current_;
        }
        network_->startedChanged_.notify_all();
        if (first) handler(*first);
    }

    void cancel() override {
        std::scoped_lock lock(network_->mutex_);
        // Token 0 means not started, as real tokens begin at 1. Resetting it keeps a second
        // cancel, such as the destructor's, from being counted.
        if (token_ && network_->active_.erase(token_)) ++network_->cancelled_;
        token_ = 0;
    }

private:
    std::shared_ptr<ScriptedNetwork> network_;
    int token_ = 0;  // guarded by network_->mutex_
};

MonitorFactory ScriptedNetwork::factory() {
    // Monitors share ownership of the network, which must itself be held by a shared_ptr for
    // shared_from_this() to work.
    return [self = shared_from_this()] { return std::make_unique<Monitor>(self); };
}

void ScriptedNetwork::report(const Path& path) {
    std::vector<std::function<void(const Path&)>> targets;
    {
        std::scoped_lock lock(mutex_);
        current_ = path;
        for (const auto& [token, handler] : active_) targets.push_back(handler);
    }
    for (const auto& handler : targets) handler(path);
}

bool ScriptedNetwork::waitForStarts(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return startedChanged_.wait_for(lock, limit, [&] { return started_ >= count; });
}

size_t ScriptedNetwork::started() const {
    std::scoped_lock lock(mutex_);
    return started_;
}

size_t ScriptedNetwork::cancelled() const {
    std::scoped_lock lock(mutex_);
    return cancelled_;
}

void ManualScheduler::after(double seconds, std::function<void()> block) {
    {
        std::scoped_lock lock(mutex_);
        delays_.push_back(seconds);
        // A negative delay counts as 0. Blocks with equal deadlines keep their scheduling order.
        blocks_.emplace(now_ + (seconds > 0 ? seconds : 0), std::move(block));
    }
    scheduled_.notify_all();
}

bool ManualScheduler::waitForScheduled(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Counts delays_ rather than blocks_, which shrinks as blocks run.
    return scheduled_.wait_for(lock, limit, [&] { return delays_.size() >= count; });
}

size_t ManualScheduler::advance(double seconds) {
    size_t ran = 0;
    std::unique_lock lock(mutex_);
    // The clock jumps before any block runs. After advance(10) from 0, a block due at 3 that asks
    // for 2 more seconds gets deadline 12, not 5, and stays pending.
    now_ += seconds;
    while (!blocks_.empty() && blocks_.begin()->first <= now_) {
        std::function<void()> block = std::move(blocks_.begin()->second);
        blocks_.erase(blocks_.begin());
        lock.unlock();
        block();
        ++ran;
        lock.lock();
    }
    return ran;
}

std::vector<double> ManualScheduler::delays() const {
    std::scoped_lock lock(mutex_);
    return delays_;
}

size_t ManualScheduler::pending() const {
    std::scoped_lock lock(mutex_);
    return blocks_.size();
}

}  // namespace platform::network
