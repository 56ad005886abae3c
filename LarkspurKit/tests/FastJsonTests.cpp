/*
 * Holds the simdjson reader to the behaviour of the general decoder: the same values taken, the
 * same refused, and the same words in the failure. A value is wrapped in a small object, read by
 * both, and the two outcomes are compared, so the general decoder serves as the reference and few
 * results are spelled out. Separate tests cover the sign of zero, missing, null and repeated
 * members, and the bound on nesting. A change to one reader that alters a result or a message has
 * to be made in the other too.
 */
#include "LarkspurKit/FastJson.h"
#include "LarkspurKit/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <variant>

namespace json = larkspur::json;
namespace fast = larkspur::FastJson;
using larkspur::DecodingError;

namespace {

// A value read, or the text of the failure.
template <class T>
using Outcome = std::variant<T, std::string>;

template <class T>
Outcome<T> outcome(const std::function<T()>& read) {
    try {
        // The alternative is chosen by index because T may itself be a string, and then the type
        // could not tell a value from a failure.
        return Outcome<T>(std::in_place_index<0>, read());
    } catch (const DecodingError& e) {
        return Outcome<T>(std::in_place_index<1>, e.what());
    }
}

// The value under "v" in the text, read by both readers.
template <class T>
std::pair<Outcome<T>, Outcome<T>> bothRead(const std::string& value, T (*fastDecode)(fast::Element)) {
    const std::string text = R"({"v":)" + value + "}";
    const larkspur::Json general = json::parse(text);
    // The parser owns the memory that its elements point into, so it has to outlive root and the
    // members taken from it.
    simdjson::dom::parser parser;
    const auto root = fast::parse(parser, text);
    if (!root) ADD_FAILURE() << "not JSON: " << text;
    // The members come back in the order of the names asked for, so m[0] is "v".
    const auto m = fast::membersOf(fast::requireObject(*root), std::array<std::string_view, 1>{"v"});
    return {outcome<T>([&] { return json::required<T>(general, "v"); }),
            outcome<T>([&] { return fast::required(m[0], "v", fastDecode); })};
}

// The two readers take the same numbers, with the same values, and refuse the same with
// the same words.
TEST(FastJson, ReadsEveryValueAsTheGeneralDecoderDoes) {
    // The long numbers sit at the edges: the largest int64_t, one more, which only uint64_t can
    // hold, the smallest int64_t, and the largest uint64_t. 4.0 and 1e3 are whole numbers written
    // as fractions or with an exponent.
    const std::vector<std::string> values = {
        "0", "-0", "-0.0", "0.0", "4.0", "-3", "-3.0", "2.5", "1e3", "-1e-3", "9223372036854775807",
        "9223372036854775808", "-9223372036854775808", "18446744073709551615", "true", "null", R"("7")", "[]", "{}"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        {
            const auto [general, quick] = bothRead<int64_t>(value, fast::decodeInt);
            EXPECT_EQ(general, quick);
        }
        {
            const auto [general, quick] = bothRead<uint64_t>(value, fast::decodeUInt);
            EXPECT_EQ(general, quick);
        }
        {
            const auto [general, quick] = bothRead<bool>(value, fast::decodeBool);
            EXPECT_EQ(general, quick);
        }
        {
            const auto [general, quick] = bothRead<std::string>(value, fast::decodeString);
            EXPECT_EQ(general, quick);
        }
        const auto [general, quick] = bothRead<double>(value, fast::decodeDouble);
        // Asserted, because the sign check below takes the double out of quick and would throw if
        // quick held a failure.
        ASSERT_EQ(general, quick);
        if (const double* d = std::get_if<double>(&general)) {
            // Zero and minus zero compare equal, so the comparison above cannot see a lost sign.
            EXPECT_EQ(std::signbit(*d), std::signbit(std::get<double>(quick))) << "the sign of a zero";
        }
    }
}

TEST(FastJson, MinusZeroIsZeroForEveryIntegerAndKeepsItsSignOnlyWithAFraction) {
    for (const auto& [text, sign] : {std::pair{"-0", false}, std::pair{"-0.0", true}}) {
        EXPECT_EQ(bothRead<uint64_t>(text, fast::decodeUInt).second, (Outcome<uint64_t>{uint64_t{0}})) << text;
        EXPECT_EQ(bothRead<int64_t>(text, fast::decodeInt).second, (Outcome<int64_t>{int64_t{0}})) << text;
        // Here the general reader is asked; that the fast one keeps the same sign is checked for
        // both texts in the test above.
        EXPECT_EQ(std::signbit(std::get<double>(bothRead<double>(text, fast::decodeDouble).first)), sign) << text;
    }
}

TEST(FastJson, MembersAreRequiredOrOptionalAndTheLastOfARepeatedNameCounts) {
    const std::string text = R"({"a":"first","a":"last","n":null,"b":1})";
    const larkspur::Json general = json::parse(text);
    simdjson::dom::parser parser;
    const auto root = fast::parse(parser, text);
    ASSERT_TRUE(root);
    // "x" is not in the text, so m[3] stands for a missing member, while m[1] is present and null.
    // optional gives nothing for either, but required reports the two differently.
    const auto m = fast::membersOf(fast::requireObject(*root), std::array<std::string_view, 4>{"a", "n", "b", "x"});
    EXPECT_EQ(fast::required(m[0], "a", fast::decodeString), "last");
    EXPECT_EQ(json::required<std::string>(general, "a"), "last");
    EXPECT_EQ(fast::optional(m[1], "n", fast::decodeString), std::nullopt);
    EXPECT_EQ(fast::optional(m[3], "x", fast::decodeString), std::nullopt);
    const auto failure = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const DecodingError& e) {
            return std::string(e.what());
        }
        return std::string("no failure");
    };
    EXPECT_EQ(failure([&] { fast::required(m[3], "x", fast::decodeString); }), R"(keyNotFound: "x")");
    EXPECT_EQ(failure([&] { fast::required(m[2], "b", fast::decodeBool); }),
              failure([&] { json::required<bool>(general, "b"); }));
    EXPECT_EQ(failure([&] { fast::required(m[1], "n", fast::decodeString); }),
              failure([&] { json::required<std::string>(general, "n"); }));
    // Text that is not JSON gives an empty result instead of an exception.
    EXPECT_FALSE(fast::parse(parser, "{"));
}

// Arrays `depth` deep around nothing.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Text from a drive or a damaged file may nest deeper than the stack of a reader could
// follow: both readers refuse what nests deeper than the bound, and take what does not,
// brackets inside strings counting for nothing.
TEST(FastJson, BothReadersRefuseTextNestedDeeperThanTheBound) {
    const size_t bound = larkspur::JsonRules::maxDepth;
    // Brackets, an escaped quote, more brackets and an escaped backslash, all in one string.
    const std::string quoted = std::string(300, '[') + R"(\"[[\\)";
    // An object around the arrays counts as one level, so bound - 1 arrays inside it just fit, and
    // an array around those as well is one too many. The quoted text trips a scan that mishandles
    // escapes: ending the string at the escaped quote would count the brackets after it, and
    // taking the closing quote for an escaped one would miss the real nesting that follows.
    const struct {
        std::string text;
        bool taken;
    } cases[] = {
        {nested(bound), true},
        {nested(bound + 1), false},
        {R"({"id":)" + nested(bound - 1) + "}", true},
        {R"({"id":)" + nested(bound) + "}", false},
        {R"({"id":)" + nested(300'000) + R"(,"layout":"byDate","version":2})", false},
        {R"({"v":")" + quoted + R"(","w":)" + nested(bound - 1) + "}", true},
        {R"({"v":[")" + quoted + R"(",)" + nested(bound - 1) + "]}", false},
    };
    for (const auto& c : cases) {
        // Cut short because one of the texts is more than 600,000 characters long.
        SCOPED_TRACE(c.text.substr(0, 60));
        simdjson::dom::parser parser = fast::makeParser();
        EXPECT_EQ(fast::parse(parser, c.text).has_value(), c.taken);
        if (c.taken) {
            EXPECT_NO_THROW(json::parse(c.text));
        } else {
            EXPECT_THROW(json::parse(c.text), DecodingError);
            EXPECT_THROW(json::parseForReading(c.text), DecodingError);
        }
        // The depth rule on its own must agree with both readers.
        EXPECT_EQ(larkspur::JsonRules::withinDepth(c.text), c.taken);
    }
}

}  // namespace
