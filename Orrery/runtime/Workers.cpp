/*
 * Requests the stop and drops the continuation; an empty handle does nothing.
 */
#include "Orrery/runtime/Workers.h"

namespace orrery {

void Workers::Handle::cancel() {
    if (!state_) return;
    state_->stop.request_stop();
    state_->dropped = true;
}

}  // namespace orrery
