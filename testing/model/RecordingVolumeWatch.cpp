/*
 * Hands out a volume watch and replays volume events to whoever installed callbacks through it.
 * Each of the three event methods walks the same list and calls just its own callback of every
 * entry.
 */
#include "testing/model/RecordingVolumeWatch.h"

namespace orrery {

VolumeWatch RecordingVolumeWatch::value() const {
    return VolumeWatch{.watch = [installed = installed_](VolumeWatch::Volume mounted, VolumeWatch::Volume willUnmount,
                                                         VolumeWatch::Volume unmounted) mutable {
        // The three callbacks go in as one entry, so a watcher counts once in watching(), not
        // three times.
        return installed.add(Callbacks{.mounted = std::move(mounted),
                                       .willUnmount = std::move(willUnmount),
                                       .unmounted = std::move(unmounted)});
    }};
}

void RecordingVolumeWatch::mount(const std::string& mountPoint) const {
    installed_.forEach([&](const Callbacks& each) { each.mounted(mountPoint); });
}

void RecordingVolumeWatch::willUnmount(const std::string& mountPoint) const {
    installed_.forEach([&](const Callbacks& each) { each.willUnmount(mountPoint); });
}

void RecordingVolumeWatch::unmount(const std::string& mountPoint) const {
    installed_.forEach([&](const Callbacks& each) { each.unmounted(mountPoint); });
}

}  // namespace orrery
