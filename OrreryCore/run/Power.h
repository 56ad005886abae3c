#pragma once
// The power state that decides whether a scheduled run may start now.

namespace orrery {

struct Power {
    bool battery = false;   // the computer runs on battery
    bool lowPower = false;  // the power-saving mode is on

    friend bool operator==(const Power&, const Power&) = default;
};

}  // namespace orrery
