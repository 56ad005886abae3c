#pragma once
// Whether the process is driven by a script that exercises its windows. The shipping
// application never is: `active` is fixed false at build time. detect() derives the
// switch for the family's own test set-ups; the application does not call it.
#include <map>
#include <string>
#include <vector>

namespace larkspur::ScriptedRun {

inline constexpr bool active = false;

// True when `testHost`, or "LARKSPUR_TEST_DESKTOP" is exactly "1", or
// "LARKSPUR_NEEDS_SCREEN" is exactly "1", or an argument is exactly "--state-dir" (one
// with "=" and a folder joined to it does not count); checked in that order.
bool detect(const std::map<std::string, std::string>& environment, const std::vector<std::string>& arguments,
            bool testHost);

}  // namespace larkspur::ScriptedRun
