#pragma once
// A one-shot wake-up at the timed schedule's next slot. Arming replaces whatever was
// armed before; arming with no date disarms. `fire` is called on the main thread.
#include "LarkspurKit/Date.h"

#include <functional>
#include <optional>

namespace orrery {

class NightlyTimer {
public:
    virtual ~NightlyTimer() = default;
    virtual void arm(std::optional<larkspur::Date> at, std::function<void()> fire) = 0;
};

}  // namespace orrery
