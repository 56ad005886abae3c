#pragma once
// Texts put one after another with a separator between each two.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orrery {

// The parts in their order with `separator` between each two; empty for no parts.
inline std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace orrery
