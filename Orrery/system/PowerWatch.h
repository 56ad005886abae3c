#pragma once
// The power state: `now` answers at once, without waiting on anything; `watch` installs a
// callback called on the main thread whenever either value changes, and returns the
// closure that removes it. After that closure has run the callback never comes again.
// Called on the main thread.
#include "OrreryCore/run/Power.h"

#include <functional>

class QDBusConnection;

namespace orrery {

struct PowerWatch {
    using Stop = std::function<void()>;

    std::function<Power()> now;
    std::function<Stop(std::function<void()> changed)> watch;

    // UPower and power-profiles-daemon on `bus`, the system bus in the application
    // (PowerState), read when this is made.
    static PowerWatch live(const QDBusConnection& bus);
};

}  // namespace orrery
