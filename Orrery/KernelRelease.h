#pragma once
// The running kernel's version, the system version a support report names on Linux.
#include <string>
#include <string_view>

namespace orrery::KernelRelease {

// The leading "major.minor.patch" of a release text, missing numbers as 0:
// "6.1.0-28-amd64" gives "6.1.0", "6.12" gives "6.12.0"; "0.0.0" when it starts with no number.
std::string version(std::string_view release);
// version() of the running kernel's release (uname).
std::string current();

}  // namespace orrery::KernelRelease
