#pragma once
// Volumes coming and going: `watch` installs three callbacks, each given the volume's
// mount point on the main thread, and returns the closure that removes them. After that
// closure has run no callback comes, not even one whose event was already on its way.
// Called on the main thread.
#include <functional>
#include <string>

namespace orrery {

struct VolumeWatch {
    using Volume = std::function<void(const std::string& mountPoint)>;
    using Stop = std::function<void()>;

    std::function<Stop(Volume mounted, Volume willUnmount, Volume unmounted)> watch;
};

}  // namespace orrery
