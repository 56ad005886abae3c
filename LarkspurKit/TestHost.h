#pragma once
// Whether the process is the host of a test bundle. The shipping application is never
// one: `active` is fixed false at build time, so everything that consults it takes its
// user-facing path. detect() derives the switch from the environment for the family's
// own test set-ups; the application does not call it.
#include <map>
#include <string>

namespace larkspur::TestHost {

inline constexpr bool active = false;

// True exactly when `debug` and either `xctestLoaded` or the environment has a variable
// named "XCTestConfigurationFilePath" (whatever its value).
bool detect(const std::map<std::string, std::string>& environment, bool xctestLoaded, bool debug);

}  // namespace larkspur::TestHost
