/*
 * Hands out a wake watch that files each `woke` with the recorder, to be run when the test says
 * so.
 */
#include "testing/model/RecordingWakeWatch.h"

namespace orrery {

WakeWatch RecordingWakeWatch::value() const {
    return WakeWatch{.watch = [installed = installed_](std::function<void()> woke) mutable {
        return installed.add(std::move(woke));
    }};
}

void RecordingWakeWatch::wake() const {
    installed_.forEach([](const std::function<void()>& woke) { woke(); });
}

}  // namespace orrery
