#pragma once
// An unbounded multi-producer, single-consumer stream of messages that can be closed.
// Posting never blocks and never drops a message while the stream is open; after close()
// posts are ignored. Hold it by shared_ptr: producers (tasks) may outlive the consumer.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

namespace larkspur {

template <class Message>
class MessageStream {
public:
    // Appends the message; false (and nothing kept) when the stream is closed.
    bool post(Message message) {
        {
            std::scoped_lock lock(mutex_);
            if (closed_) return false;
            queue_.push_back(std::move(message));
        }
        ready_.notify_one();
        return true;
    }

    // The next message, waiting for one; none when the stream is closed and empty or the
    // stop is requested.
    std::optional<Message> receive(std::stop_token stop = {}) {
        // The stop wakes the wait under the stream's lock, so that it cannot fall between
        // the wait's test and its sleep. Made before the lock is taken: a stop already
        // requested runs it at once.
        std::optional<std::stop_callback<std::function<void()>>> onStop;
        if (stop.stop_possible()) {
            onStop.emplace(stop, std::function<void()>([this] {
                { std::scoped_lock lock(mutex_); }
                ready_.notify_all();
            }));
        }
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty() || closed_ || stop.stop_requested(); });
        if (queue_.empty()) return std::nullopt;
        Message message = std::move(queue_.front());
        queue_.pop_front();
        return message;
    }

    // The next message if one is waiting, without waiting.
    std::optional<Message> tryReceive() {
        std::scoped_lock lock(mutex_);
        if (queue_.empty()) return std::nullopt;
        Message message = std::move(queue_.front());
        queue_.pop_front();
        return message;
    }

    // Ends the stream: later posts are ignored, waiting receivers wake. Messages already
    // posted are dropped: nobody reads them after the end.
    void close() {
        {
            std::scoped_lock lock(mutex_);
            closed_ = true;
            queue_.clear();
        }
        ready_.notify_all();
    }

    bool isClosed() const {
        std::scoped_lock lock(mutex_);
        return closed_;
    }

private:
    mutable std::mutex mutex_;
    // A plain condition variable: a general one signals under a lock of its own, which the
    // woken reader then waits for, two more system calls for every message it sleeps for.
    std::condition_variable ready_;
    std::deque<Message> queue_;
    bool closed_ = false;
};

}  // namespace larkspur
