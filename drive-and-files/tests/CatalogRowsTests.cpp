/*
 * Holds the quick row reader to the general JSON decoder by giving both the same text and
 * comparing what comes out, be it an entry or an error message. The texts are mostly one valid row
 * with a single piece swapped, so a failure points at that piece. Plain rows must be taken by the
 * quick reading itself, whereas for the rest it may decline as long as the reader's final answer
 * agrees. The last test keeps one reader across several rows to show that nothing is carried over
 * from one to the next.
 */
#include "drive-and-files/CatalogRows.h"

#include "LarkspurKit/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

using namespace orrery;

namespace {

// What the general decoder makes of a text: the entry, or the text of its error.
std::variant<CatalogEntry, std::string> generalReading(std::string_view text) {
    // Only a DecodingError becomes a value to compare; any other exception escapes and fails the
    // test.
    try {
        return larkspur::json::decodeTextForReading<CatalogEntry>(text);
    } catch (const larkspur::DecodingError& e) {
        return std::string(e.what());
    }
}

// Gives the row reader's outcome in the same form as generalReading, so that a single equality
// covers both the entry and the wording of the error.
std::variant<CatalogEntry, std::string> rowReading(CatalogRowReader& reader, std::string_view text) {
    try {
        return reader.entry(text);
    } catch (const larkspur::DecodingError& e) {
        return std::string(e.what());
    }
}

// A whole row as the store writes it, with `asset`, `file` and `tail` spliced in.
std::string row(std::string_view asset, std::string_view file, std::string_view tail = R"("albums":["Trip"])") {
    // The fixed text ends in a comma before the tail, so the tail must hold at least one member.
    // An empty file text is fine and gives an empty files array.
    return std::string(R"({"asset":{)") + std::string(asset) + R"(},"base":"IMG_0001","files":[)" + std::string(file) +
           R"(],"complete":true,"gone":false,"original":"IMG_0001.JPG",)" + std::string(tail) + "}";
}

// Members without their surrounding braces, which row() adds; the file text below carries its own,
// so that several files can be joined with commas.
constexpr std::string_view asset =
    R"("id":"A1/L0/001","cloudId":"C1","created":284003454.0,"modified":284036388,"edited":false,"hidden":false,)"
    R"("details":{"favorite":true,"latitude":-33.5,"longitude":151,"keywords":["sea"],"rating":3,"subtypes":8,)"
    R"("video":false})";
// The same 64 digits as in the file text below. They must stay identical, since withFile looks
// this string up there to replace it.
const std::string hash = "7fec000000000000000000000000000000000000000000000000000000000000";
constexpr std::string_view file =
    R"({"path":"2010/01/IMG_0001.JPG","role":{"original":{}},"size":1627,"sha256":"7fec000000000000000000000000000000000000000000000000000000000000","gone":false,)"
    R"("departed":false})";

std::string withAsset(std::string_view from, std::string_view to) {
    std::string a(asset);
    // The piece to replace must occur in the text exactly as written: if find misses it, replace
    // throws std::out_of_range instead of quietly testing an unchanged row. Only the first
    // occurrence is swapped.
    a.replace(a.find(from), from.size(), to);
    return row(a, file);
}

std::string withFile(std::string_view from, std::string_view to) {
    std::string f(file);
    // Follows the same rule as withAsset: a piece that is not found throws here.
    f.replace(f.find(from), from.size(), to);
    return row(asset, f);
}

// Texts the quick reading takes itself: it must give exactly the general decoder's entry.
TEST(CatalogRowReader, PlainRowsGiveTheSameEntryAsTheGeneralDecoder) {
    // Brings in what the basic file lacks: a role with a value, a whole number written as 2.0, an
    // optional given as null, and an unknown member with nested content that has to be skipped.
    const std::string fileWithAll =
        R"({"path":"Removed from Photos/a.MOV","role":{"other":{"_0":16}},"size":2.0,"sha256":"ab99999999999999999999999999999999999999999999999999999999999999","gone":true,)"
        R"("departed":true,"removedFrom":"2010/a.MOV","alteredTo":null,"extra":[1,{"x":null}]})";
    // The numbers sit at the edges of their types: 18446744073709551615 is the largest unsigned
    // 64-bit value, -9223372036854775808 the smallest signed one, and 1e-400 is too small for a
    // double. The latitude 9223372036854775808 is one past the signed range but is still fine as a
    // floating-point number.
    const std::vector<std::string> texts = {
        row(asset, file),
        row(asset, std::string(file) + "," + fileWithAll),
        row(asset, "", R"("albums":null)"),
        row(asset, file, R"("albums":[],"unknown":{"deep":[true]})"),
        // Members in another order, spaces, escapes, text to normalise and absent optionals.
        R"( { "original" : "e\u0301.JPG" , "gone":true,"complete":false,"files":[],"base":"caf\u00e9\n",)"
        R"("asset":{"hidden":true,"edited":true,"id":"x","details":{"video":true,"subtypes":18446744073709551615,)"
        R"("keywords":[],"favorite":false,"caption":"Cafe\u0301"},"adjusted":1e-400}} )",
        withAsset(R"("subtypes":8)", R"("subtypes":4.0)"),
        withAsset(R"("rating":3)", R"("rating":-0)"),
        withAsset(R"("rating":3)", R"("rating":-3.0)"),
        withAsset(R"("latitude":-33.5)", R"("latitude":-0.0)"),
        withAsset(R"("latitude":-33.5)", R"("latitude":9223372036854775808)"),
        withFile(R"("size":1627)", R"("size":-9223372036854775808)"),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        CatalogRowReader reader;
        const auto general = generalReading(text);
        // The message is built only when the check fails, which is also the only time the variant
        // holds a string for std::get to return.
        ASSERT_TRUE(std::holds_alternative<CatalogEntry>(general)) << std::get<std::string>(general);
        const std::optional<CatalogEntry> quick = reader.quickEntry(text);
        // Asked of quickEntry directly, because entry() giving the right result would not show
        // which reading had produced it.
        ASSERT_TRUE(quick.has_value());
        EXPECT_EQ(*quick, std::get<CatalogEntry>(general));
        // The reader that has just read the text reads it again, so this also covers a second use
        // of the same reader.
        EXPECT_EQ(rowReading(reader, text), general);
    }
    // Normalised as the general decoder does it: "é" composed.
    EXPECT_EQ(CatalogRowReader().entry(texts[4]).original, "\u00e9.JPG");
    // The integer "-0" is +0.0 as a number, and "-0.0" keeps its sign: equal, yet written differently.
    const auto latitude = [](std::string_view zero) {
        // A latitude that got lost reads as 1, whose sign bit is clear, so the check for "-0.0"
        // below would fail on it.
        return CatalogRowReader().entry(withAsset(R"("latitude":-33.5)", "\"latitude\":" + std::string(zero)))
            .asset.details.latitude.value_or(1);
    };
    // Tested by sign bit because 0.0 == -0.0 holds, so the comparisons of entries above cannot
    // tell the two apart.
    EXPECT_FALSE(std::signbit(latitude("-0")));
    EXPECT_TRUE(std::signbit(latitude("-0.0")));
}

// Every other text gives the general decoder's entry or its error, text for text; the quick
// reading never answers for a text the general decoder refuses.
TEST(CatalogRowReader, OtherRowsGiveTheGeneralDecodersEntryOrError) {
    // Refused and accepted texts may stand side by side here, as the general decoder decides the
    // expected outcome for each. Several lie one step beyond a limit: 18446744073709551616 is one
    // more than the subtypes value in the plain rows, and the hashes are a digit short, a digit
    // long, or have one wrong character. The row cut at 200 bytes ends inside the asset's details.
    const std::vector<std::string> texts = {
        "",
        "not json",
        "[]",
        "null",
        R"({"asset":{}})",
        row(asset, file) + "x",
        row(asset, file).substr(0, 200),
        "\xEF\xBB\xBF" + row(asset, file),  // a byte order mark
        row(asset, file, R"("albums":["a\u0000b", "\ud83d\ude00"])"),
        row(asset, file, R"("albums":["\udc00"])"),
        row(asset, file, R"("albums":["\ud800x"])"),
        row(asset, file, "\"albums\":[\"a\x01\"]"),
        row(asset, file, "\"albums\":[\"\xC3\x28\"]"),
        row(asset, file, R"("albums":[1])"),
        row(asset, file, R"("albums":"Trip")"),
        row(asset, file, R"("albums":[],"gone":true)"),  // a repeated member
        withAsset(R"("id":"A1/L0/001")", R"("id":null)"),
        withAsset(R"("id":"A1/L0/001",)", ""),
        withAsset(R"("subtypes":8)", R"("subtypes":-0)"),
        withAsset(R"("subtypes":8)", R"("subtypes": -0 )"),
        withAsset(R"("subtypes":8)", R"("subtypes":-1)"),
        withAsset(R"("subtypes":8)", R"("subtypes":18446744073709551616)"),
        withAsset(R"("subtypes":8)", R"("subtypes":0.5)"),
        withAsset(R"("subtypes":8)", R"("subtypes":"8")"),
        withAsset(R"("rating":3)", R"("rating":9223372036854775808)"),
        withAsset(R"("rating":3)", R"("rating":1e400)"),
        withAsset(R"("rating":3)", R"("rating":true)"),
        withAsset(R"("created":284003454.0)", R"("created":"2010")"),
        withAsset(R"("favorite":true)", R"("favorite":1)"),
        withAsset(R"("keywords":["sea"])", R"("keywords":null)"),
        withAsset(R"("keywords":["sea"])", R"("keywords":["sea","sea"],"keywords":[])"),
        withFile(R"({"original":{}})", R"({"original":{},"paired":{}})"),
        withFile(R"({"original":{}})", R"({})"),
        withFile(R"({"original":{}})", R"({"original":null})"),
        withFile(R"({"original":{}})", R"({"other":{}})"),
        withFile(R"({"original":{}})", R"({"other":{"_0":1.5}})"),
        withFile(R"({"original":{}})", R"("original")"),
        withFile(R"("size":1627)", R"("size":null)"),
        withFile(R"("gone":false,)", ""),
        withFile(R"("sha256":"7fec000000000000000000000000000000000000000000000000000000000000")", R"("sha256":[")" + hash + R"("])"),
        withFile(R"("departed":false)", R"("departed":false,"removedFrom":5)"),
        // A hash is 64 lower-case hexadecimal digits, and nothing else.
        withFile(hash, hash.substr(1)),
        withFile(hash, hash + "0"),
        withFile(hash, "7FEC" + hash.substr(4)),
        withFile(hash, "7feg" + hash.substr(4)),
        withFile(hash, ""),
        withFile(R"("departed":false)", R"("departed":false,"alteredTo":"7fec")"),
        withFile(R"("departed":false)", R"("departed":false,"alteredTo":")" + hash.substr(0, 63) + "x\""),
        row(asset, "1"),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        CatalogRowReader reader;
        const auto general = generalReading(text);
        // Checked in one direction only: where the general decoder gives an entry, the quick
        // reading is free to decline, and the comparison below still demands the same result from
        // entry().
        if (std::holds_alternative<std::string>(general)) {
            EXPECT_FALSE(reader.quickEntry(text).has_value());
        }
        EXPECT_EQ(rowReading(reader, text), general);
    }
}

// One reader goes on reading well after a row it could not take.
TEST(CatalogRowReader, AReaderKeepsReadingAfterARowItCouldNotTake) {
    CatalogRowReader reader;
    const std::string good = row(asset, file);
    // An object that is never closed makes the reader give up partway, which is when leftovers
    // could spoil the next row.
    EXPECT_THROW(reader.entry("{"), larkspur::DecodingError);
    EXPECT_EQ(reader.entry(good), larkspur::json::decodeTextForReading<CatalogEntry>(good));
    // Three files, then one again: a reader that kept files from the longer row would return too
    // many for the last, shorter one.
    const std::string longer = row(asset, std::string(file) + "," + std::string(file) + "," + std::string(file));
    EXPECT_EQ(reader.entry(longer), larkspur::json::decodeTextForReading<CatalogEntry>(longer));
    EXPECT_EQ(reader.entry(good), larkspur::json::decodeTextForReading<CatalogEntry>(good));
}

}  // namespace
