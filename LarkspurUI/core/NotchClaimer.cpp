/*
 * Announces changes of the claim on a bus and answers queries while it is held.
 */
#include "LarkspurUI/core/NotchClaimer.h"

#include "LarkspurKit/NotchClaim.h"

#include <unistd.h>

namespace larkspur::ui {

NotchClaimer::NotchClaimer(Bus& bus) : NotchClaimer(bus, static_cast<int32_t>(::getpid())) {}

NotchClaimer::NotchClaimer(Bus& bus, int32_t pid) : bus_(bus), pidText_(NotchClaim::pidText(pid)) {}

NotchClaimer::~NotchClaimer() {
    // The query callback captures this object, so it must be withdrawn before the object goes.
    if (claimed_) bus_.stopQueries();
}

void NotchClaimer::setClaimed(bool claimed) {
    if (claimed == claimed_) return;
    claimed_ = claimed;
    if (claimed) {
        bus_.send(Bus::Message::claim, pidText_);
        bus_.watchQueries([this] {
            if (claimed_) bus_.send(Bus::Message::claim, pidText_);
        });
    } else {
        // Watching ends before the release goes out, so no answering claim can follow it.
        bus_.stopQueries();
        bus_.send(Bus::Message::release, pidText_);
    }
}

}  // namespace larkspur::ui
