#pragma once
// Waking from sleep: `watch` installs a callback called on the main thread each time the
// computer has woken, and returns the closure that removes it. After that closure has run
// the callback never comes again. Called on the main thread.
#include <functional>

class QDBusConnection;

namespace orrery {

struct WakeWatch {
    using Stop = std::function<void()>;

    std::function<Stop(std::function<void()> woke)> watch;

    // logind's PrepareForSleep(false) on `bus`, the system bus in the application
    // (SleepSignal). Without logind or a bus it never calls.
    static WakeWatch live(const QDBusConnection& bus);
};

}  // namespace orrery
