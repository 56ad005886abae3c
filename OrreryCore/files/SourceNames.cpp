#include "OrreryCore/files/SourceNames.h"

#include "LarkspurKit/Unicode.h"

#include <algorithm>
#include <optional>

namespace orrery::SourceNames {

namespace {

namespace Unicode = larkspur::Unicode;

// U+FFFD, which a name that is its own text never holds.
constexpr std::string_view mark = "\xEF\xBF\xBD";
constexpr char hexDigits[] = "0123456789abcdef";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of one escaped component, or none when it is not one: every U+FFFD is
// followed by two hex digits of a byte outside ASCII, and nothing else lies outside ASCII.
std::optional<std::string> unescaped(std::string_view component) {
    std::string out;
    out.reserve(component.size());
    for (size_t at = 0; at < component.size();) {
        if (component.substr(at, mark.size()) == mark) {
            if (at + mark.size() + 2 > component.size()) return std::nullopt;
            const int high = hexValue(component[at + mark.size()]);
            const int low = hexValue(component[at + mark.size() + 1]);
            if (high < 8 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            at += mark.size() + 2;
        } else if (static_cast<unsigned char>(component[at]) >= 0x80) {
            return std::nullopt;
        } else {
            out += component[at++];
        }
    }
    return out;
}

}  // namespace

std::string spelled(std::string_view bytes) {
    if (Unicode::isAscii(bytes)) return std::string(bytes);
    if (bytes.find(mark) == std::string_view::npos && Unicode::nfc(bytes) == bytes) return std::string(bytes);
    // ASCII, U+FFFD and hex digits compose with nothing: the text is composed as it stands.
    std::string out;
    out.reserve(bytes.size() * 5);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
            continue;
        }
        out += mark;
        out += hexDigits[byte >> 4];
        out += hexDigits[byte & 0xF];
    }
    return out;
}

bool isEscaped(std::string_view text) { return text.find(mark) != std::string_view::npos; }

std::string bytesOf(std::string_view text) {
    if (!isEscaped(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (;;) {
        const size_t end = std::min(text.find('/', at), text.size());
        const std::string_view component = text.substr(at, end - at);
        const std::optional<std::string> bytes = unescaped(component);
        out += bytes ? std::string_view(*bytes) : component;
        if (end == text.size()) return out;
        out += '/';
        at = end + 1;
    }
}

std::string shown(std::string_view text) {
    if (!isEscaped(text)) return std::string(text);
    return Unicode::nfc(bytesOf(text));
}

}  // namespace orrery::SourceNames
