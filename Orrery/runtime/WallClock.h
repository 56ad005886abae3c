#pragma once
// The model's wall clock: the date now, for schedules, history and texts. Measured waits
// use larkspur::Clock instead, which never jumps.
#include "LarkspurKit/Date.h"

#include <functional>

namespace orrery {

struct WallClock {
    std::function<larkspur::Date()> now;

    // The system's clock.
    static WallClock live() { return WallClock{.now = [] { return larkspur::Date::now(); }}; }
};

}  // namespace orrery
