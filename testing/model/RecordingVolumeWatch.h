#pragma once
// Volumes for tests: the test says which volume was mounted, is about to be unmounted or
// was unmounted, and every installed watcher hears it at once, on the test's thread.
#include "Orrery/system/Installed.h"
#include "Orrery/system/VolumeWatch.h"

namespace orrery {

class RecordingVolumeWatch {
public:
    // The watcher to hand to the model; it reports what this object is told.
    VolumeWatch value() const;

    void mount(const std::string& mountPoint) const;
    void willUnmount(const std::string& mountPoint) const;
    void unmount(const std::string& mountPoint) const;

    // Watchers installed and not stopped.
    size_t watching() const { return installed_.size(); }

private:
    struct Callbacks {
        VolumeWatch::Volume mounted, willUnmount, unmounted;
    };
    Installed<Callbacks> installed_;
};

}  // namespace orrery
