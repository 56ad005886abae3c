#pragma once
// Waking from sleep: `watch` installs a callback called on the main thread each time the
// computer has woken, and returns the closure that removes it. After that closure has run
// the callback never comes again. Called on the main thread.
#include <functional>

namespace orrery {

struct WakeWatch {
    using Stop = std::function<void()>;

    std::function<Stop(std::function<void()> woke)> watch;
};

}  // namespace orrery
