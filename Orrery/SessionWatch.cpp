/*
 * Polls the connection with a one-shot timer that look() sets again only while the connection
 * holds, so the first failed look ends the polling.
 */
#include "Orrery/SessionWatch.h"

#include <utility>

namespace orrery {

SessionWatch::SessionWatch(MainScheduler& scheduler, std::function<bool()> connected, std::function<void()> lost)
    : scheduler_(scheduler), connected_(std::move(connected)), lost_(std::move(lost)) {
    next_ = scheduler_.after(interval, [this] { look(); });
}

// The pending timer's callback holds `this` and must not run after the object has gone.
SessionWatch::~SessionWatch() { next_.cancel(); }

void SessionWatch::look() {
    if (connected_()) {
        next_ = scheduler_.after(interval, [this] { look(); });
        return;
    }
    // Moved into a local first, so that it cannot run twice and may even destroy this watch: no
    // member is touched afterwards.
    if (auto lost = std::exchange(lost_, nullptr)) lost();
}

}  // namespace orrery
