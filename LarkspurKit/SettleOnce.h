#pragma once
// A one-shot outcome that several parties race to record: a platform handler, a timer,
// a cancellation. The first to settle wins; later attempts change nothing. The waiting
// side blocks until an outcome is there, whether it came before or after it began to
// wait, so exactly one outcome reaches it in every order of events.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace larkspur {

template <class T>
class SettleOnce {
public:
    SettleOnce() = default;
    SettleOnce(const SettleOnce&) = delete;
    SettleOnce& operator=(const SettleOnce&) = delete;

    // Records `value` when nothing was recorded yet; true when this call won. Wakes the
    // waiter after the lock is released.
    bool settle(T value) {
        {
            std::scoped_lock lock(mutex_);
            if (outcome_) return false;
            outcome_.emplace(std::move(value));
        }
        settled_.notify_all();
        return true;
    }

    // Blocks until an outcome is recorded and returns it.
    T wait() {
        std::unique_lock lock(mutex_);
        settled_.wait(lock, [&] { return outcome_.has_value(); });
        return *outcome_;
    }

    // Blocks at most `limit`; the outcome, or nothing when none came in time.
    template <class Rep, class Period>
    std::optional<T> waitFor(std::chrono::duration<Rep, Period> limit) {
        std::unique_lock lock(mutex_);
        if (!settled_.wait_for(lock, limit, [&] { return outcome_.has_value(); })) return std::nullopt;
        return outcome_;
    }

    // The outcome if one is recorded, without waiting.
    std::optional<T> peek() const {
        std::scoped_lock lock(mutex_);
        return outcome_;
    }

    bool isSettled() const {
        std::scoped_lock lock(mutex_);
        return outcome_.has_value();
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable settled_;
    std::optional<T> outcome_;  // guarded by mutex_; set once, never changed after
};

}  // namespace larkspur
