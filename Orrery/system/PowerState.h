#pragma once
// The live power state behind PowerWatch, from three services on the system bus:
// - battery: UPower's OnBattery (org.freedesktop.UPower at /org/freedesktop/UPower);
// - lowPower: power-profiles-daemon's ActiveProfile is "power-saver", asked under its
//   current name (org.freedesktop.UPower.PowerProfiles) and under its older one
//   (net.hadess.PowerProfiles, the only one before version 0.20); the current name's
//   answer wins when both give one.
// A service that is absent, or a bus that is not there (a container, a server), counts as
// mains power without power saving. Made and used on the main thread.
#include "Orrery/system/BusProperty.h"
#include "Orrery/system/Installed.h"

#include "OrreryCore/run/Power.h"

#include <memory>

namespace orrery {

class PowerState {
public:
    explicit PowerState(const QDBusConnection& bus);
    PowerState(const PowerState&) = delete;
    PowerState& operator=(const PowerState&) = delete;

    Power now() const { return now_; }
    // Calls `changed` on every change of now() until the returned closure runs.
    std::function<void()> watch(std::function<void()> changed);

private:
    Power read() const;
    void update();

    Power now_;
    Installed<std::function<void()>> watchers_;
    std::unique_ptr<BusProperty> onBattery_, profile_, olderProfile_;
};

}  // namespace orrery
