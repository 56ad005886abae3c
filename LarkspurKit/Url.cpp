/*
 * Splits URL text into its components by cutting at the marks between them, checks the characters
 * of each part as it is cut, and builds percent-encoded queries and paths from plain text. Parsing
 * fills a fresh object step by step and hands it out only when every part has passed, so a caller
 * gets no half-filled one. Components stay encoded as written; decoding waits until the query is
 * split into items.
 */
#include "LarkspurKit/Url.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace larkspur {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
// strchr also finds the zero that ends its list, so a NUL byte is ruled out first or it would
// count as a delimiter.
bool isSubDelim(char c) { return c != '\0' && std::strchr("!$&'()*+,;=", c) != nullptr; }

// True when every character of `text` is unreserved, a sub-delimiter, one of `extra`, or
// part of a well-formed "%XX".
bool allowed(std::string_view text, std::string_view extra) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: for "%4", i + 2 equals the size and the text
            // is refused, while "%41" passes and the loop jumps past its digits.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
        } else if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isScheme(std::string_view text) {
    if (text.empty() || !isAlpha(text[0])) return false;
    for (char c : text)
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

// "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
bool isIpFuture(std::string_view text) {
    if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V')) return false;
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot < 2 || dot + 1 == text.size()) return false;
    for (char c : text.substr(1, dot - 1))
        if (!isHex(c)) return false;
    for (char c : text.substr(dot + 1))
        if (!isUnreserved(c) && !isSubDelim(c) && c != ':') return false;
    return true;
}

bool isIpLiteral(std::string_view inside) {
    if (isIpFuture(inside)) return true;
    const std::string address(inside);
    in6_addr parsed{};
    return ::inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        // A "%" without two hex digits after it is copied as it stands, so decoding cannot fail.
        // Each escape yields one byte: "%C3%A9" becomes the two bytes of "é".
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            out.push_back(static_cast<char>(value));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string percentEncode(std::string_view text, const char* keep = "!$'()*,;:@/?") {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        if (isUnreserved(c) || (c != '\0' && std::strchr(keep, c) != nullptr)) {
            out.push_back(c);
        } else {
            // char may be signed; without the cast a byte such as 0xC3 could give a negative index
            // into the digits.
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        }
    }
    return out;
}

}  // namespace

bool Url::parseAuthority(std::string_view authority) {
    if (const size_t at = authority.find('@'); at != std::string_view::npos) {
        userInfo_ = std::string(authority.substr(0, at));
        if (!allowed(*userInfo_, ":")) return false;
        authority.remove_prefix(at + 1);
    }
    std::string_view rest;
    // Brackets are looked for before any colon because an IPv6 address holds colons itself: in
    // "[::1]:80" only the colon after "]" starts the port.
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos || !isIpLiteral(authority.substr(1, close - 1))) return false;
        host_ = std::string(authority.substr(0, close + 1));
        rest = authority.substr(close + 1);
    } else {
        const size_t colon = authority.find(':');
        host_ = std::string(authority.substr(0, colon));
        if (!allowed(*host_, "")) return false;
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    if (rest.empty()) return true;
    if (rest[0] != ':') return false;
    const std::string_view digits = rest.substr(1);
    if (digits.empty()) return true;
    // from_chars stops at the first character that is no digit, and `end` is not looked at, so
    // this loop is what refuses "80x".
    for (char c : digits)
        if (!isDigit(c)) return false;
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The range is tested before the cast, which would turn 65616 into 80. A number too large for
    // `unsigned` is caught by the error code.
    if (error != std::errc() || value > 65535) return false;
    port_ = static_cast<uint16_t>(value);
    return true;
}

std::optional<Url> Url::parse(std::string_view text) {
    Url url;
    url.text_ = std::string(text);
    std::string_view rest = text;
    // The fragment is cut first and the query next, because each may contain marks that are
    // searched for later: in "a?b:c/d" the colon belongs to the query and must not be read as the
    // end of a scheme.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment_ = std::string(rest.substr(hash + 1));
        if (!allowed(*url.fragment_, ":@/?")) return std::nullopt;
        rest = rest.substr(0, hash);
    }
    if (const size_t question = rest.find('?'); question != std::string_view::npos) {
        url.query_ = std::string(rest.substr(question + 1));
        if (!allowed(*url.query_, ":@/?")) return std::nullopt;
        rest = rest.substr(0, question);
    }
    const size_t colon = rest.find(':');
    // Without a slash, find answers npos, the largest value, so any colon counts as being in the
    // first segment. "./a:b" has its slash at 1 and its colon at 3, and stays a relative
    // reference.
    if (colon != std::string_view::npos && colon < rest.find('/')) {
        // A colon in the first segment: a scheme, or no reference at all.
        if (!isScheme(rest.substr(0, colon))) return std::nullopt;
        url.scheme_ = std::string(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (!url.parseAuthority(rest.substr(0, slash))) return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    url.path_ = std::string(rest);
    if (!allowed(url.path_, ":@/")) return std::nullopt;
    return url;
}

bool Url::hasScheme(std::string_view scheme) const {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return scheme_ && scheme_->size() == scheme.size() &&
           std::equal(scheme_->begin(), scheme_->end(), scheme.begin(),
                      [&](char a, char b) { return lower(a) == lower(b); });
}

std::vector<Url::QueryItem> Url::queryItems() const {
    std::vector<QueryItem> items;
    if (!query_) return items;
    std::string_view rest = *query_;
    // Splitting comes before decoding, so a "%26" inside a value does not separate items. Empty
    // items are kept: "a=1&&b" gives three, and an empty query gives one with an empty name. Only
    // the first "=" divides an item, so "a=b=c" has the value "b=c".
    while (true) {
        const size_t amp = rest.find('&');
        const std::string_view item = rest.substr(0, amp);
        const size_t equals = item.find('=');
        QueryItem decoded{.name = percentDecode(item.substr(0, equals))};
        if (equals != std::string_view::npos) decoded.value = percentDecode(item.substr(equals + 1));
        items.push_back(std::move(decoded));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return items;
}

std::string Url::encodeQuery(const std::vector<QueryItem>& items) {
    std::string out;
    for (const QueryItem& item : items) {
        if (&item != &items.front()) out += '&';
        out += percentEncode(item.name);
        if (item.value) out += '=' + percentEncode(*item.value);
    }
    return out;
}

// "%" is not among the characters kept, so text that is already encoded is encoded again: "%20"
// becomes "%2520".
std::string Url::encodePath(std::string_view text) { return percentEncode(text, "!$&'()*+,;=:@/"); }

}  // namespace larkspur
