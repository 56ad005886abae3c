/*
 * Checks the writing and strict reading of UTC timestamps, and the switch that makes JSON dates
 * use them. Dates count seconds from the start of 2001, so earlier ones are negative. JSON holds
 * that number by default; a scope object changes the style for its own thread and puts the
 * enclosing style back when it ends. Neither style accepts the other's form when reading.
 */
#include "LarkspurKit/Iso8601.h"
#include "LarkspurKit/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

namespace json = larkspur::json;
namespace Iso8601 = larkspur::Iso8601;
using larkspur::Date;

namespace {

TEST(Iso8601, FormatsUtcWholeSecondsDroppingFractionsTowardThePast) {
    // Fractions are floored, not cut off: -0.25 becomes -1, the last second of 2000, where cutting
    // would give 0 and the wrong year. The last two rows are the first and last seconds of the
    // years 1 to 9999, the range that can be written.
    const struct {
        double sinceReference;
        const char* text;
    } cases[] = {
        {0, "2001-01-01T00:00:00Z"},
        {0.999999999, "2001-01-01T00:00:00Z"},
        {-0.25, "2000-12-31T23:59:59Z"},
        {-1, "2000-12-31T23:59:59Z"},
        {Date::fromUnix(1709164800.75).sinceReference, "2024-02-29T00:00:00Z"},
        {Date::fromUnix(1797296523).sinceReference, "2026-12-15T01:02:03Z"},
        {Date::fromUnix(0).sinceReference, "1970-01-01T00:00:00Z"},
        {-63113904000.0, "0001-01-01T00:00:00Z"},
        {252423993599.5, "9999-12-31T23:59:59Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(Iso8601::format(Date{c.sinceReference}), c.text) << c.sinceReference;
}

TEST(Iso8601, DatesItCannotWriteFail) {
    // Half a second before year 1 floors to a second outside the range, and 252423993600.0 is the
    // first second of year 10000.
    for (double seconds : {std::nan(""), std::numeric_limits<double>::infinity(), -63113904000.5, 252423993600.0, 1e300})
        EXPECT_THROW(Iso8601::format(Date{seconds}), std::out_of_range) << seconds;
}

TEST(Iso8601, ParsesExactlyTheFormItWrites) {
    EXPECT_EQ(Iso8601::parse("2026-12-15T01:02:03Z"), Date::fromUnix(1797296523));
    EXPECT_EQ(Iso8601::parse("2001-01-01T00:00:00Z"), Date{0});
    EXPECT_EQ(Iso8601::parse("2024-02-29T23:59:59Z"), Date::fromUnix(1709251199));
    // Valid-looking variants are refused too: a leap second, a fraction, lower-case letters, and
    // an offset of +00:00 although it means the same as Z.
    for (const char* text : {"2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-00-10T00:00:00Z",
                             "2024-01-00T00:00:00Z", "2024-01-01T24:00:00Z", "2024-01-01T00:60:00Z",
                             "2024-01-01T00:00:60Z", "0000-01-01T00:00:00Z", "2024-01-01T00:00:00",
                             "2024-01-01T00:00:00.5Z", "2024-01-01T00:00:00+00:00", "2024-01-01 00:00:00Z",
                             "2024-01-01t00:00:00z", " 2024-01-01T00:00:00Z", "2024-1-01T00:00:00Z",
                             "2024-01-01T00:00:0xZ", "", "12345"})
        EXPECT_EQ(Iso8601::parse(text), std::nullopt) << text;
}

TEST(JsonDateStyle, AScopeWritesAndReadsIsoTextAndRestoresNumbers) {
    const Date date{757382400.5};
    {
        json::DateStyleScope iso(json::DateStyle::iso8601);
        EXPECT_EQ(json::dateStyle(), json::DateStyle::iso8601);
        EXPECT_EQ(json::dump(json::encode(date)), R"("2025-01-01T00:00:00Z")");
        EXPECT_EQ(json::decode<Date>(json::parse(R"("2025-01-01T00:00:00Z")")), Date{757382400});
        // The second parsing entry point has to give the decoder the same date as parse does.
        EXPECT_EQ(json::decode<Date>(json::parseForReading(R"("2025-01-01T00:00:00Z")")), Date{757382400});
        EXPECT_THROW(json::decode<Date>(json::parse("757382400")), larkspur::DecodingError);
        EXPECT_THROW(json::decode<Date>(json::parse(R"("yesterday")")), larkspur::DecodingError);
        std::string otherThread;  // the engine's threads keep their own style
        std::thread([&] { otherThread = json::dump(json::encode(date)); }).join();
        EXPECT_EQ(otherThread, "757382400.5");
        {
            json::DateStyleScope seconds(json::DateStyle::seconds);
            EXPECT_EQ(json::dump(json::encode(date)), "757382400.5");
        }
        // The inner scope put back the style it found, not the default, so scopes can be nested.
        EXPECT_EQ(json::dateStyle(), json::DateStyle::iso8601);
    }
    EXPECT_EQ(json::dateStyle(), json::DateStyle::seconds);
    EXPECT_EQ(json::dump(json::encode(date)), "757382400.5");
    EXPECT_THROW(json::decode<Date>(json::parse(R"("2025-01-01T00:00:00Z")")), larkspur::DecodingError);
}

}  // namespace
