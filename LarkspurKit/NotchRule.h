#pragma once
// When an application of the family holds the notch area.

namespace larkspur::NotchRule {

// Only while it has work to show and the user has the notch panel turned on.
constexpr bool shows(bool busy, bool enabled) { return busy && enabled; }

}  // namespace larkspur::NotchRule
