/*
 * Turns a filesystem path into a file URL and back, percent-encoding on the way out and decoding
 * on the way in. A URL with another scheme or a remote host gives no path.
 */
#include "Orrery/model/FileUrl.h"

#include <stdexcept>
#include <string>

namespace orrery::FileUrl {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A % without two hex digits after it is kept as it stands: %41 gives 4 * 16 + 1 = 65, an
        // A, while a closing %4 stays %4.
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

larkspur::Url of(const std::filesystem::path& path) {
    if (auto url = larkspur::Url::parse("file://" + larkspur::Url::encodePath(path.string()))) return *url;
    throw std::invalid_argument("no file URL for " + path.string());
}

std::optional<std::filesystem::path> path(const larkspur::Url& url) {
    if (url.scheme() != "file" || (url.host() && !url.host()->empty() && *url.host() != "localhost")) return std::nullopt;
    std::string decoded = percentDecoded(url.path());
    // An encoded %00 decodes to a NUL, which would end the path early in system calls.
    if (decoded.empty() || decoded.find('\0') != std::string::npos) return std::nullopt;
    return std::filesystem::path(std::move(decoded));
}

}  // namespace orrery::FileUrl
