/*
 * Feeds bytes to an OpenSSL digest context kept behind State, and writes digests as text. The
 * constructor starts a digest, update() may run many times, and finish() takes the result and
 * restarts the same context. A failed OpenSSL step is thrown as std::runtime_error.
 */
#include "LarkspurKit/Sha256.h"

#include <algorithm>

#include <openssl/evp.h>

#include <stdexcept>

namespace larkspur {

struct Sha256::State {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    State() {
        if (context == nullptr || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256: cannot start a digest");
    }
    ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {}
// Defaulted here, where State is complete, because unique_ptr needs the full type to delete it. A
// moved-from object has no State and must be assigned again before update() or finish().
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::span<const std::byte> bytes) {
    if (bytes.empty()) return;
    if (EVP_DigestUpdate(state_->context, bytes.data(), bytes.size()) != 1)
        throw std::runtime_error("SHA-256: update failed");
}

void Sha256::update(std::string_view bytes) { update(std::as_bytes(std::span(bytes.data(), bytes.size()))); }

Sha256::Digest Sha256::finish() {
    Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(state_->context, digest.data(), &length) != 1 || length != digest.size())
        throw std::runtime_error("SHA-256: finish failed");
    // A finalised context takes no more data until it is initialised again.
    if (EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256: cannot restart a digest");
    return digest;
}

std::string Sha256::hex(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // High half first: 0xA7 gives digits[10], "a", then digits[7], "7".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}

std::string Sha256::hexOf(std::span<const std::byte> bytes) {
    Sha256 hash;
    hash.update(bytes);
    return hex(hash.finish());
}

std::string Sha256::hexOf(std::string_view bytes) { return hexOf(std::as_bytes(std::span(bytes.data(), bytes.size()))); }

// Upper-case digits are refused, matching what hex() writes.
bool Sha256::isHex(std::string_view text) {
    const auto digit = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    return text.size() == 64 && std::all_of(text.begin(), text.end(), digit);
}

}  // namespace larkspur
