/*
 * Checks the labels shown for a document's pages. Each range has a start page, a style, a prefix
 * and a first number; label picks the range with the latest start at or before the page and writes
 * first number + page - start after the prefix. normalised tidies a list for a given page count,
 * the numeral functions write the number, and the JSON form must bring a range back unchanged.
 */
#include "LarkspurKit/Json.h"
#include "LarkspurKit/PageLabels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace larkspur {
namespace {

using Style = PageLabelRange::Style;
using LabelRanges = std::vector<PageLabelRange>;

// A range as JSON stores it: its first number unchanged.
PageLabelRange stored(int64_t start, Style style, std::string prefix, int64_t firstNumber) {
    // The constructor raises a first number below 1 to 1, so zero and negative ones can only be
    // set on the field afterwards.
    PageLabelRange range(start, style, std::move(prefix), 1);
    range.firstNumber = firstNumber;
    return range;
}

struct LabelCase {
    std::string what;
    LabelRanges ranges;
    int64_t page;
    std::optional<std::string> expected;
};

TEST(PageLabels, LabelsPages) {
    // The later range stands first, so label cannot depend on a sorted list. Page 3 gives 1 + 3 -
    // 0 = 4, "iv", and page 10 gives 1 + 10 - 4 = 7.
    const LabelRanges frontMatter = {PageLabelRange(4, Style::numbers, "", 1), PageLabelRange(0, Style::romanLower, "", 1)};
    // Page 27 has the number 28, which in letters is B twice. Style none writes the prefix alone
    // and ignores its 5. The negative row reaches -3 + 1 = -2, for which letters give no text, so
    // the prefix "p" is left.
    const LabelCase cases[] = {
        {"an empty list", {}, 0, std::nullopt},
        {"a page before the first start", {PageLabelRange(3, Style::numbers, "", 1)}, 2, std::nullopt},
        {"roman front matter", frontMatter, 0, "i"},
        {"roman front matter", frontMatter, 3, "iv"},
        {"numbers after it", frontMatter, 4, "1"},
        {"numbers after it", frontMatter, 10, "7"},
        {"letters with a prefix", {PageLabelRange(0, Style::lettersUpper, "A-", 1)}, 27, "A-BB"},
        {"no number", {PageLabelRange(0, Style::none, "Cover", 5)}, 3, "Cover"},
        {"equal starts: the earlier counts",
         {PageLabelRange(2, Style::numbers, "x", 1), PageLabelRange(2, Style::numbers, "y", 1)},
         2,
         "x1"},
        {"a stored first number of 0", {stored(0, Style::romanUpper, "", 0)}, 0, "0"},
        {"a stored negative first number", {stored(0, Style::lettersLower, "p", -3)}, 1, "p"},
        // Numbers beyond 64 bits are written exactly, in decimal, whatever the style.
        {"a number above 64 bits",
         {stored(0, Style::romanUpper, "n", INT64_MAX)},
         2,
         "n9223372036854775809"},
        {"a number above 64 bits from a negative start",
         {stored(-1, Style::numbers, "", INT64_MAX)},
         INT64_MAX,
         "18446744073709551615"},
        {"a sum beyond 64 bits on the way but not at the end",
         {stored(-1, Style::lettersUpper, "", INT64_MIN + 2)},
         INT64_MAX,
         "B"},
    };
    // In the last row page - start is INT64_MAX + 1, too large for 64 bits, yet adding INT64_MIN +
    // 2 gives 2, "B". The sum therefore needs wider arithmetic throughout, not just a check of the
    // result.
    for (const LabelCase& c : cases)
        EXPECT_EQ(PageLabels::label(c.page, c.ranges), c.expected) << c.what << ", page " << c.page;
}

TEST(PageLabels, NormalisesAListForADocument) {
    const PageLabelRange plain(0, Style::numbers, "", 1);
    EXPECT_EQ(PageLabels::normalised({}, 10), LabelRanges{plain});
    // With 10 pages the valid starts are 0 to 9, so both ranges are dropped and the plain one
    // takes their place.
    EXPECT_EQ(PageLabels::normalised({PageLabelRange(10, Style::romanUpper, "", 1),
                                      PageLabelRange(-1, Style::romanUpper, "", 1)},
                                     10),
              LabelRanges{plain});
    const PageLabelRange earlier(2, Style::numbers, "x", 1);
    const PageLabelRange later = stored(2, Style::lettersLower, "y", 0);
    const PageLabelRange front(0, Style::romanLower, "", 1);
    // The result is sorted by start, and of two equal starts the later in the list stays, while
    // label on a raw list takes the earlier.
    EXPECT_EQ(PageLabels::normalised({earlier, front, later}, 10), (LabelRanges{front, later}));
    // A range starting at 0 stays even for a document without pages.
    EXPECT_EQ(PageLabels::normalised({earlier, front}, 0), LabelRanges{front});
    EXPECT_EQ(PageLabels::normalised({earlier}, -1), LabelRanges{plain});
}

TEST(PageLabels, NumeralTexts) {
    // Roman numerals cover 1 to 3999; other numbers are written in decimal.
    const std::vector<std::pair<int64_t, std::string>> romans = {
        {1, "I"}, {4, "IV"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}, {4000, "4000"}, {0, "0"}, {-5, "-5"}};
    for (const auto& [n, text] : romans) EXPECT_EQ(PageLabels::roman(n), text) << n;
    // Letters repeat instead of counting on: letter (n - 1) % 26, written (n - 1) / 26 + 1 times.
    // So 53 is A three times, 26000 is Z 1,000 times, and 26001 would need 1,001.
    const std::vector<std::pair<int64_t, std::string>> letters = {
        {0, ""}, {-2, ""}, {1, "A"}, {26, "Z"}, {27, "AA"}, {52, "ZZ"}, {53, "AAA"}, {26000, std::string(1000, 'Z')},
        // Beyond 1,000 repeats: decimal, where the text would otherwise grow without end.
        {26001, "26001"}, {1'000'000'000'000'000, "1000000000000000"}};
    for (const auto& [n, text] : letters) EXPECT_EQ(PageLabels::letters(n), text) << n;

    EXPECT_EQ(PageLabels::text(28, Style::lettersLower), "bb");
    EXPECT_EQ(PageLabels::text(9, Style::romanLower), "ix");
    EXPECT_EQ(PageLabels::text(-12, Style::numbers), "-12");
    EXPECT_EQ(PageLabels::text(4000, Style::romanLower), "4000");
    EXPECT_EQ(PageLabels::text(7, Style::none), "");
}

TEST(PageLabelRange, ConstructionStylesAndJson) {
    EXPECT_EQ(PageLabelRange(0, Style::numbers, "", -3).firstNumber, 1);
    EXPECT_EQ(PageLabelRange(0, Style::numbers, "", 0).firstNumber, 1);
    EXPECT_EQ(PageLabelRange(0, Style::numbers, "", 7).firstNumber, 7);

    // The second text is the style's code in a PDF page label dictionary. Style none has no code,
    // because a PDF leaves the entry out for labels without a number.
    const std::vector<std::pair<std::string, std::optional<std::string>>> names = {
        {"numbers", "D"}, {"romanUpper", "R"}, {"romanLower", "r"}, {"lettersUpper", "A"}, {"lettersLower", "a"},
        {"none", std::nullopt}};
    // The loop indexes both lists together, so unequal lengths must end the test first.
    ASSERT_EQ(PageLabelRange::allStyles.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const Style style = PageLabelRange::allStyles[i];
        EXPECT_EQ(PageLabelRange::storedName(style), names[i].first);
        EXPECT_EQ(PageLabelRange::styleNamed(names[i].first), style);
        EXPECT_EQ(PageLabelRange::pdfName(style), names[i].second);
    }
    EXPECT_EQ(PageLabelRange::styleNamed("Numbers"), std::nullopt);

    const PageLabelRange range = stored(3, Style::romanLower, "A-", 0);
    const std::string text = json::dump(json::encode(range));
    // The stored 0 is written as it is, and reading must not raise it to 1 as the constructor
    // does.
    EXPECT_EQ(text, R"({"startPage":3,"style":"romanLower","prefix":"A-","firstNumber":0})");
    EXPECT_EQ(json::decodeText<PageLabelRange>(text), range);
    EXPECT_EQ(std::hash<PageLabelRange>{}(range), std::hash<PageLabelRange>{}(stored(3, Style::romanLower, "A-", 0)));

    EXPECT_THROW(json::decodeText<PageLabelRange>(R"({"startPage":3,"style":"romanLower","prefix":"A-"})"),
                 DecodingError);
    try {
        json::decodeText<PageLabelRange>(R"({"startPage":3,"style":"roman","prefix":"","firstNumber":1})");
        // Reached only if the decoding returns; without it a missing exception would go unnoticed.
        ADD_FAILURE() << "an unknown style decoded";
    } catch (const DecodingError& error) {
        EXPECT_NE(std::string(error.what()).find("dataCorrupted"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace larkspur
