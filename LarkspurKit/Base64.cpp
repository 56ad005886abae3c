#include "LarkspurKit/Base64.h"

#include <openssl/evp.h>

#include <climits>
#include <stdexcept>

namespace larkspur::Base64 {

std::string encoded(const std::vector<uint8_t>& bytes) {
    // The encoder counts in int: 1.5 GB of bytes is the most it takes in one call.
    if (bytes.size() > INT_MAX / 4 * 3) throw std::length_error("Base64: too many bytes");
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<std::vector<uint8_t>> decoded(std::string_view text) {
    if (text.size() % 4 != 0 || text.size() > INT_MAX) return std::nullopt;
    std::vector<uint8_t> out(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    // The decoder counts the padding as zero bytes.
    size_t padding = 0;
    for (auto it = text.rbegin(); it != text.rend() && *it == '=' && padding < 2; ++it) ++padding;
    out.resize(static_cast<size_t>(written) - padding);
    return out;
}

}  // namespace larkspur::Base64
