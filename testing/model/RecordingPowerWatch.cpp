/*
 * Hands out a power watch that shares the recorder's state, so its now() sees each later set().
 */
#include "testing/model/RecordingPowerWatch.h"

namespace orrery {

PowerWatch RecordingPowerWatch::value() const {
    return PowerWatch{.now = [power = power_] { return *power; },
                      .watch = [installed = installed_](std::function<void()> changed) mutable {
                          return installed.add(std::move(changed));
                      }};
}

void RecordingPowerWatch::set(Power power) const {
    *power_ = power;
    // Runs after the store, so a callback that asks now() gets the new state.
    installed_.forEach([](const std::function<void()>& changed) { changed(); });
}

}  // namespace orrery
