#pragma once
// An update framework for tests: records what it was made with, each start and each check,
// and tells the can-check value it is given, as a framework does on a thread of its own.
// The record outlives the frameworks made over it (the updater owns its framework):
//   auto record = std::make_shared<RecordingUpdateFramework>();
//   Updater updater(config, record->make());
//   record->tell(true);
#include "Orrery/shell/UpdateFramework.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace orrery {

class RecordingUpdateFramework : public std::enable_shared_from_this<RecordingUpdateFramework> {
public:
    // The value an observation starts with.
    bool canCheck = false;
    std::vector<std::pair<std::string, std::string>> made;  // feed, key
    std::vector<Updater*> started;
    int checks = 0;

    // Makes frameworks over this record.
    UpdateFramework::Make make();
    // Tells the observer, if one observes, `canCheck` on the calling thread.
    void tell(bool canCheck);
    // Whether an observation was stopped.
    bool stopped() const;

private:
    class Framework;

    mutable std::mutex lock_;
    std::function<void(bool)> observer_;  // guarded by lock_; none once stopped
    bool stopped_ = false;                // guarded by lock_
};

}  // namespace orrery
