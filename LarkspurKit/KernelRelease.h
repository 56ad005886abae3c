#pragma once
// The running kernel's release and the version a support report names on Linux.
#include <optional>
#include <string>
#include <string_view>

namespace larkspur::KernelRelease {

// The leading major, minor and patch numbers of a release text joined by ".", each missing
// or unreadable number 0: "6.1.0-28-amd64" gives "6.1.0", "6.12" gives "6.12.0", "06.01.002"
// gives "6.1.2"; "0.0.0" when it starts with no number.
std::string version(std::string_view release);

// uname's release of the running kernel ("6.1.0-18-amd64"); nothing when the call fails.
std::optional<std::string> current();

}  // namespace larkspur::KernelRelease
