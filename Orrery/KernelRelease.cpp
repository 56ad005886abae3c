/*
 * Cuts a kernel release down to three dotted numbers, kept as text so that no digit run can
 * overflow.
 */
#include "Orrery/KernelRelease.h"

#include <sys/utsname.h>

#include <array>

namespace orrery::KernelRelease {

std::string version(std::string_view release) {
    std::array<std::string, 3> numbers{"0", "0", "0"};
    size_t at = 0;
    for (std::string& number : numbers) {
        size_t end = at;
        while (end < release.size() && release[end] >= '0' && release[end] <= '9') ++end;
        if (end == at) break;
        number = std::string(release.substr(at, end - at));
        // "6.12-rc1" stops here at the dash after 12, leaving the last "0" in place.
        if (end >= release.size() || release[end] != '.') break;
        at = end + 1;
    }
    return numbers[0] + "." + numbers[1] + "." + numbers[2];
}

std::string current() {
    struct ::utsname names {};
    // A failed uname gives "0.0.0".
    if (::uname(&names) != 0) return version("");
    return version(names.release);
}

}  // namespace orrery::KernelRelease
