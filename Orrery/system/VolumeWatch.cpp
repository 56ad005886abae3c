/*
 * Makes volume watches, each served by a VolumeWatcher of its own. live() hands the system's
 * sources to over(), whose closure keeps them together with the installed watchers.
 */
#include "Orrery/system/VolumeWatch.h"

#include "Orrery/system/Installed.h"
#include "Orrery/system/VolumeWatcher.h"

namespace orrery {

VolumeWatch VolumeWatch::live() {
    return over(Sources{.calls = liveSystemCalls(), .signal = MountSignal::mountInfo,
                        .warnings = platform::liveUnmountWarnings});
}

VolumeWatch VolumeWatch::over(Sources sources) {
    // Mutable, because each call adds to the closure's own installed; the sources are not moved
    // on, so they remain for the next call.
    return VolumeWatch{.watch = [sources = std::move(sources), installed = Installed<std::shared_ptr<VolumeWatcher>>()](
                                    Volume mounted, Volume willUnmount, Volume unmounted) mutable {
        return installed.add(std::make_shared<VolumeWatcher>(
            sources, VolumeWatcher::Callbacks{.mounted = std::move(mounted),
                                              .willUnmount = std::move(willUnmount),
                                              .unmounted = std::move(unmounted)}));
    }};
}

}  // namespace orrery
