#include "drive-and-files/HashAhead.h"

#include <algorithm>
#include <exception>

namespace orrery {

void HashAhead::start(const std::vector<std::string>& paths) noexcept {
    try {
        if (worker_.joinable()) worker_.join();  // the last list, done or nearly
        {
            std::scoped_lock guard(lock_);
            ahead_ = paths;
        }
        worker_ = larkspur::WorkerTask([this](const std::stop_token& stop) { work(stop); });
    } catch (const std::exception&) {  // no thread or no memory for the list
        {
            std::scoped_lock guard(lock_);
            ahead_.clear();
        }
        done_.notify_all();
    }
}

void HashAhead::waitFor(const std::string& path) {
    std::unique_lock guard(lock_);
    done_.wait(guard, [&] { return std::ranges::find(ahead_, path) == ahead_.end(); });
}

void HashAhead::work(const std::stop_token& stop) {
    for (;;) {
        std::string path;
        {
            std::scoped_lock guard(lock_);
            if (ahead_.empty()) return;
            path = ahead_.front();
        }
        try {
            hashing_(path, stop);
        } catch (const std::exception&) {
            // Nothing learnt: whoever asks reads the file itself and meets the failure there.
        }
        {
            std::scoped_lock guard(lock_);
            ahead_.erase(ahead_.begin());
        }
        done_.notify_all();
    }
}

}  // namespace orrery
