#pragma once
// Bytes as Base64 text (RFC 4648, with "=" padding and no line breaks), and back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::Base64 {

std::string encoded(const std::vector<uint8_t>& bytes);

// The bytes of the text; none when it is not Base64.
std::optional<std::vector<uint8_t>> decoded(std::string_view text);

}  // namespace larkspur::Base64
