/*
 * Checks that tracking parameters are dropped from a link's query and counted, while the rest of
 * the text stays as it was written. Each table row is parsed once for clean and once for
 * trackingCount, so the two must agree on what counts as tracking. The last test asks about single
 * names directly.
 */
#include "LarkspurKit/LinkCleaner.h"

#include <gtest/gtest.h>

namespace larkspur {
namespace {

// A fatal ASSERT cannot be used in a function that returns a value, so a bad link is recorded as a
// failure and a stand-by Url is returned. The stand-by is built on every call, so "x" itself has
// to parse.
Url url(std::string_view text) {
    auto parsed = Url::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(*Url::parse("x"));
}

TEST(LinkCleaner, DropsTrackingParametersAndCountsThem) {
    struct Case {
        const char* link;
        const char* cleaned;
        int64_t count;
    };
    const Case cases[] = {
        {"https://example.com/a?utm_source=x&id=5", "https://example.com/a?id=5", 1},
        {"https://example.com/a?utm_source=x&fbclid=y", "https://example.com/a", 2},
        {"https://example.com/?UTM_Source=1&q=2&FBCLID=3&utm_foo=4", "https://example.com/?q=2", 3},
        {"https://example.com/?a=1&gclid=x&a=2&gclid=y", "https://example.com/?a=1&a=2", 2},
        {"https://example.com/p?mc_cid=1&x=%20y#part", "https://example.com/p?x=%20y#part", 1},
        {"https://example.com/p?srsltid=1#utm_source=2", "https://example.com/p#utm_source=2", 1},
        {"/relative?q=1&_hsenc=2", "/relative?q=1", 1},
        // Taken as written: an encoded underscore is another name.
        {"https://example.com/?utm%5Fsource=x", "https://example.com/?utm%5Fsource=x", 0},
        // Nothing dropped: the very same text, odd spellings and order included.
        {"https://Example.com:8080/%7Euser?z=%41&a&&b=c=d#f", "https://Example.com:8080/%7Euser?z=%41&a&&b=c=d#f", 0},
        {"https://example.com/?", "https://example.com/?", 0},
        {"https://example.com/#utm_source=x", "https://example.com/#utm_source=x", 0},
    };
    for (const auto& c : cases) {
        // The question mark goes with the last parameter dropped, but a link whose query was
        // already empty keeps it.
        EXPECT_EQ(LinkCleaner::clean(url(c.link)).string(), c.cleaned) << c.link;
        EXPECT_EQ(LinkCleaner::trackingCount(url(c.link)), c.count) << c.link;
    }
}

TEST(LinkCleaner, KnowsTheTrackingNames) {
    EXPECT_EQ(LinkCleaner::names().size(), 26u);
    for (auto name : {"utm_campaign", "Utm_Anything", "srsltid", "LI_FAT_ID", "_hsmi"}) {
        EXPECT_TRUE(LinkCleaner::isTracking(name)) << name;
    }
    // The prefix has to be whole and at the start: "utm" lacks the underscore, and "xutm_source"
    // begins with another letter.
    for (auto name : {"utm", "id", "utm%5Fsource", "xutm_source", ""}) {
        EXPECT_FALSE(LinkCleaner::isTracking(name)) << name;
    }
}

}  // namespace
}  // namespace larkspur
