/*
 * Checks the parser that splits a URI or relative reference into its components, and the encoding
 * of query items. Parsing gives no value for text that breaks the grammar; it does not repair or
 * escape it. Components come back as they were written, with case and percent escapes kept, while
 * query items are decoded when read.
 */
#include "LarkspurKit/Url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using larkspur::Url;
using std::nullopt;
using std::optional;
using std::string;

TEST(UrlTest, ParsesUrisAndRelativeReferencesIntoTheirComponents) {
    const struct {
        const char* text;
        optional<string> scheme, userInfo, host;
        optional<uint16_t> port;
        string path;
        optional<string> query, fragment;
    } cases[] = {
        {"https://example.com/a/b?x=1&y#top", "https", nullopt, "example.com", nullopt, "/a/b", "x=1&y", "top"},
        {"HTTPS://Example.COM:8443", "HTTPS", nullopt, "Example.COM", 8443, "", nullopt, nullopt},
        {"mailto:help@example.com?subject=Hi%20there", "mailto", nullopt, nullopt, nullopt, "help@example.com",
         "subject=Hi%20there", nullopt},
        {"ftp://me:secret@[2001:db8::1]:21/f", "ftp", "me:secret", "[2001:db8::1]", 21, "/f", nullopt, nullopt},
        {"file:///tmp/a%20b", "file", nullopt, "", nullopt, "/tmp/a%20b", nullopt, nullopt},
        {"../up/there?q", nullopt, nullopt, nullopt, nullopt, "../up/there", "q", nullopt},
        {"//cdn.example.com/x", nullopt, nullopt, "cdn.example.com", nullopt, "/x", nullopt, nullopt},
        {"", nullopt, nullopt, nullopt, nullopt, "", nullopt, nullopt},
        {"http://a:/?", "http", nullopt, "a", nullopt, "/", "", nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = Url::parse(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->string(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme);
        // Relative means having no scheme, so "//cdn.example.com/x" counts as relative although it
        // names a host.
        EXPECT_EQ(url->isRelative(), !c.scheme);
        EXPECT_EQ(url->userInfo(), c.userInfo);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
        EXPECT_EQ(url->fragment(), c.fragment);
    }
}

TEST(UrlTest, TextThatIsNoReferenceDoesNotParse) {
    for (const char* text : {
             "https://example.com/a b",    // a blank
             " https://example.com",       // a leading blank
             "https://example.com/100%",   // a stray percent sign
             "https://example.com/%4",     // a cut-off escape
             "https://example.com/%zz",    // not hex digits
             "1http://example.com",        // a scheme must start with a letter
             "my_file:x",                  // a colon after a character no scheme holds
             "https://exa mple.com",       // a blank in the host
             "https://example.com:80a/",   // a port that is no number
             "https://example.com:70000/", // a port beyond 65535
             "https://[::zz]/",            // a bracketed host that is no IP address
             "https://a@b@c/",             // two user parts
             "https://bücher.example/",    // outside ASCII
             "https://example.com/#a#b",   // a second fragment mark
             "http://example.com/<tag>",   // characters no component allows
         }) {
        EXPECT_FALSE(Url::parse(text)) << '"' << text << '"';
    }
}

TEST(UrlTest, QueryItemsReadBackWhatWasEncoded) {
    const std::vector<Url::QueryItem> items{
        {.name = "q", .value = "a&b=c+d #e"},
        {.name = "flag", .value = nullopt},
        {.name = "naïve", .value = "100%"},
        {.name = "", .value = ""},
    };
    const string query = Url::encodeQuery(items);
    // The separators inside a value are escaped, so "a&b=c+d #e" stays one item: & becomes %26, =
    // becomes %3D, + becomes %2B. An item without a value is written without an equals sign, and
    // an empty value with one, so reading back can tell them apart. The last item, empty in both
    // parts, is a lone equals sign.
    EXPECT_EQ(query, "q=a%26b%3Dc%2Bd%20%23e&flag&na%C3%AFve=100%25&=");
    const auto url = Url::parse("https://example.com/?" + query);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->queryItems(), items);
    // Without a query there are no items, rather than one empty item.
    EXPECT_TRUE(Url::parse("https://example.com/")->queryItems().empty());
}
