#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace orrery {

// A view of bytes handed through the ports.
using ByteView = std::span<const std::byte>;

inline ByteView asBytes(std::string_view text) { return std::as_bytes(std::span(text.data(), text.size())); }
inline std::string_view asText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace orrery
