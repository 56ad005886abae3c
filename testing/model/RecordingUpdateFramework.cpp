/*
 * Makes frameworks that write what happens to them into one shared record, which the test then
 * reads. The factory from make() and each framework hold that record by shared pointer, and tell()
 * passes a value to the observer installed last.
 */
#include "testing/model/RecordingUpdateFramework.h"

namespace orrery {

class RecordingUpdateFramework::Framework : public UpdateFramework {
public:
    explicit Framework(std::shared_ptr<RecordingUpdateFramework> record) : record_(std::move(record)) {}

    void start(Updater& delegate) override { record_->started.push_back(&delegate); }

    Stop observeCanCheck(std::function<void(bool)> each) override {
        {
            std::scoped_lock locked(record_->lock_);
            record_->observer_ = each;
        }
        // Called with the lock let go, so an observer that calls tell() or stopped() does not
        // deadlock.
        each(record_->canCheck);
        return [record = record_] {
            std::scoped_lock locked(record->lock_);
            record->observer_ = nullptr;
            record->stopped_ = true;
        };
    }

    void checkForUpdates() override { ++record_->checks; }

private:
    std::shared_ptr<RecordingUpdateFramework> record_;
};

UpdateFramework::Make RecordingUpdateFramework::make() {
    // The record has to be owned by a shared_ptr already, or shared_from_this() throws.
    return [record = shared_from_this()](const std::string& feed, const std::string& key) {
        record->made.emplace_back(feed, key);
        return std::make_unique<Framework>(record);
    };
}

void RecordingUpdateFramework::tell(bool canCheck) {
    std::function<void(bool)> observer;
    {
        std::scoped_lock locked(lock_);
        observer = observer_;
    }
    // A copy is called outside the lock, because stopping the observation takes the same lock.
    if (observer) observer(canCheck);
}

bool RecordingUpdateFramework::stopped() const {
    std::scoped_lock locked(lock_);
    return stopped_;
}

}  // namespace orrery
