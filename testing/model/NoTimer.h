#pragma once
// The nightly timer where no platform is wanted: arming does nothing.
#include "Orrery/runtime/NightlyTimer.h"

namespace orrery {

class NoTimer final : public NightlyTimer {
public:
    void arm(std::optional<larkspur::Date>, std::function<void()>) override {}
};

}  // namespace orrery
