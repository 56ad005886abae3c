#pragma once
// SHA-256 over OpenSSL, and its text form: 64 lower-case hexadecimal digits.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace larkspur {

class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;

    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::span<const std::byte> bytes);
    void update(std::string_view bytes);
    // Ends the hash; the object starts over afterwards.
    Digest finish();

    // Every byte, first to last, as two lower-case hexadecimal digits.
    static std::string hex(std::span<const uint8_t> bytes);
    static std::string hexOf(std::span<const std::byte> bytes);
    static std::string hexOf(std::string_view bytes);
    // Whether `text` is a SHA-256 in its text form: 64 lower-case hexadecimal digits.
    static bool isHex(std::string_view text);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace larkspur
