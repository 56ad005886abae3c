#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace larkspur {

// A view of bytes, as handed between the layers.
using ByteView = std::span<const std::byte>;

inline ByteView asBytes(std::string_view text) { return std::as_bytes(std::span(text.data(), text.size())); }
inline std::string_view asText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace larkspur
