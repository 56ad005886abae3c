#pragma once
// The stop request of a files backup, shared by reference between whoever asks to stop
// (any thread) and the runs that look at it.
#include <mutex>

namespace orrery {

class FilesStop {
public:
    FilesStop() = default;
    FilesStop(const FilesStop&) = delete;
    FilesStop& operator=(const FilesStop&) = delete;

    void stop() {
        std::scoped_lock guard(lock_);
        flag_ = true;
    }

    bool isStopped() const {
        std::scoped_lock guard(lock_);
        return flag_;
    }

private:
    mutable std::mutex lock_;
    bool flag_ = false;  // guarded by lock_
};

}  // namespace orrery
