#pragma once
#include <chrono>
#include <stop_token>

namespace orrery {

// The engine's port for waiting until a network path is usable.
class NetworkWatch {
public:
    virtual ~NetworkWatch() = default;

    // True as soon as a usable path exists (at once when one exists already); false when
    // `upTo` passes first or the stop is requested. Never throws.
    virtual bool waitForNetwork(std::chrono::duration<double> upTo, std::stop_token stop) = 0;
};

}  // namespace orrery
