#pragma once
// Waking for tests: wake() calls every installed `woke` at once, on the test's thread.
#include "Orrery/system/Installed.h"
#include "Orrery/system/WakeWatch.h"

namespace orrery {

class RecordingWakeWatch {
public:
    // The watcher to hand to the model; it reports what this object is told.
    WakeWatch value() const;

    void wake() const;

    // Watchers installed and not stopped.
    size_t watching() const { return installed_.size(); }

private:
    Installed<std::function<void()>> installed_;
};

}  // namespace orrery
