#pragma once
// The power state for tests: set() makes the new state what now() answers, then calls
// every installed `changed`, on the test's thread.
#include "Orrery/system/Installed.h"
#include "Orrery/system/PowerWatch.h"

#include <memory>

namespace orrery {

class RecordingPowerWatch {
public:
    explicit RecordingPowerWatch(Power power = {}) : power_(std::make_shared<Power>(power)) {}

    // The watcher to hand to the model; it answers and reports what this object is told.
    PowerWatch value() const;

    void set(Power power) const;

    // Watchers installed and not stopped.
    size_t watching() const { return installed_.size(); }

private:
    std::shared_ptr<Power> power_;
    Installed<std::function<void()>> installed_;
};

}  // namespace orrery
