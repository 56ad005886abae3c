/*
 * Pins down how JSON text becomes typed values and goes back to text, along with the hash and
 * identifier helpers. Text passes through parse into a Json, from which required, optional, decode
 * or singleCase takes a typed value, and a value that does not fit raises DecodingError. The way
 * back runs through encode or put and then dump. The tests share no state, so they can run in any
 * order.
 */
#include "LarkspurKit/Json.h"
#include "LarkspurKit/Sha256.h"
#include "LarkspurKit/Uuid.h"

#include <gtest/gtest.h>

#include <regex>

namespace json = larkspur::json;
using larkspur::DecodingError;
using larkspur::Json;

namespace {

TEST(Json, RequiredMembersAreRequiredAndTyped) {
    Json object = json::parse(R"({"n": 3, "f": 2.0, "s": "x", "b": true, "nul": null})");
    EXPECT_EQ(json::required<int64_t>(object, "n"), 3);
    // A number written with a fraction still counts as an integer when the fraction is zero: 2.0
    // reads as 2, while 2.5 below throws.
    EXPECT_EQ(json::required<int64_t>(object, "f"), 2);
    EXPECT_THROW(json::required<int64_t>(object, "missing"), DecodingError);
    EXPECT_THROW(json::required<int64_t>(object, "nul"), DecodingError);
    EXPECT_THROW(json::required<int64_t>(object, "s"), DecodingError);
    EXPECT_THROW(json::required<bool>(object, "n"), DecodingError);
    EXPECT_THROW(json::required<std::string>(object, "b"), DecodingError);
    EXPECT_THROW(json::decode<int64_t>(Json(2.5)), DecodingError);
    EXPECT_THROW(json::decode<uint64_t>(Json(-1)), DecodingError);
}

TEST(Json, OptionalsAreMissingOrNullAndLeftOutWhenAbsent) {
    Json object = json::parse(R"({"a": null, "b": 4})");
    EXPECT_EQ(json::optional<int64_t>(object, "a"), std::nullopt);
    EXPECT_EQ(json::optional<int64_t>(object, "missing"), std::nullopt);
    EXPECT_EQ(json::optional<int64_t>(object, "b"), 4);
    Json out = Json::object();
    json::put(out, "gone", std::optional<int64_t>());
    json::put(out, "here", std::optional<int64_t>(1));
    EXPECT_EQ(json::dump(out), R"({"here":1})");
}

TEST(Json, TextIsComposedWhenRead) {
    // An e followed by the combining accent U+0301 comes back as the single character U+00E9, so
    // both spellings compare equal once decoded.
    EXPECT_EQ(json::decode<std::string>(Json("Cafe\xCC\x81")), "Caf\xC3\xA9");
}

TEST(Json, SingleCaseCountsOnlyCaseMembers) {
    constexpr std::string_view cases[] = {"a", "b"};
    const Json object = json::parse(R"({"x": 1, "b": {"_0": 2}})");
    auto [index, payload] = json::singleCase(object, cases);
    // The unknown member x is passed over, and b is the second case, hence index 1.
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(payload->at("_0"), 2);
    for (const char* text : {R"({})", R"({"a": {}, "b": {}})", R"({"x": {}})"}) {
        // EXPECT_THROW would check only the type; catching by hand lets the message be compared
        // too.
        try {
            json::singleCase(json::parse(text), cases);
            ADD_FAILURE() << text;
        } catch (const DecodingError& e) {
            EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.");
        }
    }
}

TEST(Json, DatesRoundTripExactlyAndLocaleFree) {
    for (double seconds : {0.0, 1.5, -86400.25, 757382400.123456789, 1e-7, 123456789.98765433}) {
        larkspur::Date date{seconds};
        std::string text = json::dump(json::encode(date));
        EXPECT_EQ(text.find(','), std::string::npos);
        // The comparison is exact, so the text must carry enough digits to restore the very same
        // double.
        EXPECT_EQ(json::decode<larkspur::Date>(json::parse(text)), date) << text;
    }
    EXPECT_EQ(larkspur::Date::fromUnix(978307200.0).sinceReference, 0.0);
}

TEST(Json, MalformedTextIsADecodingError) {
    EXPECT_THROW(json::parse("{"), DecodingError);
    EXPECT_THROW(json::decode<std::vector<int64_t>>(Json::object()), DecodingError);
}

TEST(Sha256, KnownDigestsAsLowerCaseHex) {
    EXPECT_EQ(larkspur::Sha256::hexOf(std::string_view()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(larkspur::Sha256::hexOf(std::string_view("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    larkspur::Sha256 incremental;
    incremental.update(std::string_view("a"));
    incremental.update(std::string_view("bc"));
    // Where the input is split between updates must not affect the digest.
    EXPECT_EQ(larkspur::Sha256::hex(incremental.finish()), larkspur::Sha256::hexOf(std::string_view("abc")));
}

TEST(Uuid, UpperCaseThirtySixCharacters) {
    std::string a = larkspur::Uuid::make();
    // The fixed 4 is the UUID version, and 8, 9, A or B carries the variant bits.
    EXPECT_TRUE(std::regex_match(a, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << a;
    EXPECT_NE(a, larkspur::Uuid::make());
}

}  // namespace
