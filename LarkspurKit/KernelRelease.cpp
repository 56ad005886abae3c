/*
 * Asks uname for the running kernel's release and, separately, reduces a release text to three
 * numbers.
 */
#include "LarkspurKit/KernelRelease.h"

#include <sys/utsname.h>

#include <array>
#include <charconv>

namespace larkspur::KernelRelease {

std::string version(std::string_view release) {
    std::array<unsigned long long, 3> numbers{};
    const char* at = release.data();
    const char* end = release.data() + release.size();
    for (unsigned long long& number : numbers) {
        const auto [next, error] = std::from_chars(at, end, number);
        if (error != std::errc()) {
            number = 0;
            break;
        }
        at = next;
        // Anything but a "." ends the reading and leaves the later numbers at their initial 0:
        // "6.12-rc1" stops at the "-" and gives "6.12.0".
        if (at == end || *at != '.') break;
        ++at;
    }
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]);
}

std::optional<std::string> current() {
    utsname names{};
    if (::uname(&names) != 0) return std::nullopt;
    return std::string(names.release);
}

}  // namespace larkspur::KernelRelease
