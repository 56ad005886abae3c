#pragma once
// A URL parsed from text by the generic syntax of RFC 3986: either an absolute URI
// ("https://example.com/a?b#c", "mailto:help@example.com") or a relative reference
// ("../a/b?c"). Text that is neither (a blank, a stray "%", a character outside ASCII,
// a colon in a relative reference's first segment, a port beyond 65535) does not parse.
// The scheme and every component are kept exactly as written; nothing is normalised.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur {

class Url {
public:
    // One "name=value" item of a query; an item without "=" has no value.
    struct QueryItem {
        std::string name;
        std::optional<std::string> value;

        bool operator==(const QueryItem&) const = default;
    };

    // The URL written in `text`, or nothing when the text is no URI and no relative reference.
    static std::optional<Url> parse(std::string_view text);

    // The text the URL was parsed from.
    const std::string& string() const { return text_; }

    // The components, still percent-encoded. An absent component differs from an empty
    // one: "http://a/?" has an empty query, "http://a/" none.
    const std::optional<std::string>& scheme() const { return scheme_; }
    const std::optional<std::string>& userInfo() const { return userInfo_; }
    const std::optional<std::string>& host() const { return host_; }  // IP literals keep their brackets
    std::optional<uint16_t> port() const { return port_; }
    const std::string& path() const { return path_; }
    const std::optional<std::string>& query() const { return query_; }
    const std::optional<std::string>& fragment() const { return fragment_; }

    bool isRelative() const { return !scheme_; }
    // Whether the scheme is `scheme`, compared without case as schemes are ("HTTPS" is https).
    bool hasScheme(std::string_view scheme) const;

    // The query split at "&" into items, each name and value percent-decoded ("+" stays
    // a plus sign). Empty when there is no query.
    std::vector<QueryItem> queryItems() const;

    // A query text for `items`: each name and value percent-encoded so that it reads back
    // unchanged through queryItems() ("&", "=", "+", "#" and every character outside the
    // unreserved set and a few safe delimiters become %XX), joined by "&".
    static std::string encodeQuery(const std::vector<QueryItem>& items);
    // `text` percent-encoded for a path: "/", "@", ":" and the other characters a path
    // segment allows stay; everything else (a blank, "?", "#", "%", ...) becomes %XX.
    static std::string encodePath(std::string_view text);

    bool operator==(const Url& other) const { return text_ == other.text_; }

private:
    std::string text_;
    std::optional<std::string> scheme_;
    std::optional<std::string> userInfo_;
    std::optional<std::string> host_;
    std::optional<uint16_t> port_;
    std::string path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;

    bool parseAuthority(std::string_view authority);
};

}  // namespace larkspur
