/*
 * Offers SleepSignal's callbacks as a WakeWatch, whose closure shares ownership of the signal
 * object and so keeps it subscribed.
 */
#include "Orrery/system/WakeWatch.h"

#include "Orrery/system/SleepSignal.h"

namespace orrery {

WakeWatch WakeWatch::live(const QDBusConnection& bus) {
    auto signal = std::make_shared<SleepSignal>(bus);
    return WakeWatch{.watch = [signal](std::function<void()> woke) { return signal->watch(std::move(woke)); }};
}

}  // namespace orrery
