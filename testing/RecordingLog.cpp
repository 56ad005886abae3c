/*
 * Collects entries in a backend that the log and this object share, under a mutex, so one thread
 * can write while another reads a copy.
 */
#include "testing/RecordingLog.h"

#include <mutex>

namespace orrery::test {

class RecordingLog::Recorder final : public larkspur::Log::Backend {
public:
    void write(const larkspur::Log::Entry& entry) override {
        std::scoped_lock lock(mutex_);
        entries_.push_back(entry);
    }
    std::vector<larkspur::Log::Entry> entries() const {
        std::scoped_lock lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<larkspur::Log::Entry> entries_;  // guarded by mutex_
};

// recorder_ is declared before previous_, so it already exists when install() is handed it.
RecordingLog::RecordingLog()
    : recorder_(std::make_shared<Recorder>()), previous_(larkspur::Log::install(recorder_)) {}

RecordingLog::~RecordingLog() { larkspur::Log::install(previous_); }

std::vector<larkspur::Log::Entry> RecordingLog::entries() const { return recorder_->entries(); }

}  // namespace orrery::test
