#pragma once
// Staying awake where no platform is wanted: holding and releasing do nothing.
#include "Orrery/system/RunAwake.h"

namespace orrery {

class NoAwake final : public RunAwake {
public:
    void hold() override {}
    void release() override {}
};

}  // namespace orrery
