/*
 * Answers for the current power and its changes through one PowerState, shared by both closures
 * and alive while either is.
 */
#include "Orrery/system/PowerWatch.h"

#include "Orrery/system/PowerState.h"

namespace orrery {

PowerWatch PowerWatch::live(const QDBusConnection& bus) {
    auto state = std::make_shared<PowerState>(bus);
    return PowerWatch{.now = [state] { return state->now(); },
                      .watch = [state](std::function<void()> changed) { return state->watch(std::move(changed)); }};
}

}  // namespace orrery
