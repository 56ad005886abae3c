/*
 * Checks how page range texts such as "1, 3-5" become lists of first and last pages, how the
 * errors compare, and how two enums are stored as text. The parse cases run from one table, where
 * each text and page count is paired with either the expected list or the exact error. The enum
 * checks send each listed value through its stored name and through JSON and expect the same value
 * back.
 */
#include "LarkspurKit/DocumentModes.h"
#include "LarkspurKit/Json.h"
#include "LarkspurKit/PageRanges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace larkspur {
namespace {

using PageRangeList = std::vector<PageRange>;

struct ReadCase {
    std::string text;
    int64_t pageCount;
    std::expected<PageRangeList, PageRangeError> expected;
};

// std::expected converts from std::unexpected, so the table can list an error where other rows
// list ranges.
std::unexpected<PageRangeError> fails(PageRangeError error) { return std::unexpected(std::move(error)); }

TEST(PageRanges, ReadsTextsAndNamesWhatIsWrong) {
    // Pages count from 1 and both ends belong to the range. Blank items are skipped, but a text
    // with nothing else is an error. An open end runs to the last page, so "7-" of 9 pages gives 7
    // to 9. Order and repeats are kept. The first bad item decides the error: "2, x, 99" of 10
    // pages reports x, not 99.
    const ReadCase cases[] = {
        {"", 12, fails(PageRangeError::empty())},
        {" , ,, ", 12, fails(PageRangeError::empty())},
        {"1, 3-5, 8\u201310", 12, PageRangeList{{1, 1}, {3, 5}, {8, 10}}},
        {"2 - 4", 12, PageRangeList{{2, 4}}},
        {"2\u2014\u00A04\t", 12, PageRangeList{{2, 4}}},
        {"7-", 9, PageRangeList{{7, 9}}},
        {"7- ", 9, PageRangeList{{7, 9}}},
        {"3, 1-2, 3", 9, PageRangeList{{3, 3}, {1, 2}, {3, 3}}},
        {"-3", 12, fails(PageRangeError::unreadable("-3"))},
        {"0", 12, fails(PageRangeError::outOfRange(0, 12))},
        {"13", 12, fails(PageRangeError::outOfRange(13, 12))},
        {"1", 0, fails(PageRangeError::outOfRange(1, 0))},
        {"1", -4, fails(PageRangeError::outOfRange(1, -4))},
        {"5-3", 12, fails(PageRangeError::backwards(5, 3))},
        {"5-x", 12, fails(PageRangeError::unreadable("5-x"))},
        {"1-2-3", 12, fails(PageRangeError::unreadable("1-2-3"))},
        {" 3\u2013x ", 12, fails(PageRangeError::unreadable("3-x"))},
        {"+4", 12, PageRangeList{{4, 4}}},
        {"++4", 12, fails(PageRangeError::unreadable("++4"))},
        {"1 2", 12, fails(PageRangeError::unreadable("1 2"))},
        {"\uFF14", 12, fails(PageRangeError::unreadable("\uFF14"))},
        {"12345678901234567890", 12, fails(PageRangeError::unreadable("12345678901234567890"))},
        {"9223372036854775807", 12, fails(PageRangeError::outOfRange(INT64_MAX, 12))},
        {",\n2", 12, fails(PageRangeError::unreadable("\n2"))},
        {"2, x, 99", 10, fails(PageRangeError::unreadable("x"))},
        // Within an item: the first number, then the second, then the order.
        {"0-x", 10, fails(PageRangeError::outOfRange(0, 10))},
        {"11-0", 10, fails(PageRangeError::outOfRange(11, 10))},
        {"5-11", 10, fails(PageRangeError::outOfRange(11, 10))},
        {"12-", 10, fails(PageRangeError::outOfRange(12, 10))},
    };
    for (const ReadCase& c : cases) EXPECT_EQ(PageRanges::parse(c.text, c.pageCount), c.expected) << c.text;
}

TEST(PageRanges, EveryPageAndLabels) {
    // One range per page; a count of zero or less gives an empty list, not an error. The extra
    // parentheses keep commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(PageRanges::everyPage(3), (PageRangeList{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(PageRanges::everyPage(0), PageRangeList{});
    EXPECT_EQ(PageRanges::everyPage(-2), PageRangeList{});
    // A single page is labelled with one number, not as "4-4".
    EXPECT_EQ(PageRanges::label(4, 4), "4");
    EXPECT_EQ(PageRanges::label(2, 9), "2-9");
}

TEST(PageRangeError, EqualsOnlyTheSameCaseWithEqualPayloads) {
    EXPECT_EQ(PageRangeError::backwards(5, 3), PageRangeError::backwards(5, 3));
    EXPECT_NE(PageRangeError::backwards(5, 3), PageRangeError::backwards(3, 5));
    // The numbers match here, so only the case tells the two apart.
    EXPECT_NE(PageRangeError::outOfRange(5, 3), PageRangeError::backwards(5, 3));
    EXPECT_NE(PageRangeError::unreadable("x"), PageRangeError::unreadable("y"));
    EXPECT_EQ(PageRangeError::outOfRange(0, 1).caseName(), "outOfRange");
}

TEST(DocumentModes, StoredNamesAndJson) {
    // Comparing whole arrays fixes the order of the values as well as the values.
    EXPECT_EQ(allPDFCompressions, (std::array{PDFCompression::balanced, PDFCompression::smallest}));
    EXPECT_EQ(allSplitModes, (std::array{SplitMode::everyPage, SplitMode::ranges}));
    for (PDFCompression c : allPDFCompressions) {
        EXPECT_EQ(pdfCompression(storedName(c)), c);
        EXPECT_EQ(json::decodeText<PDFCompression>(json::dump(json::encode(c))), c);
    }
    for (SplitMode m : allSplitModes) {
        EXPECT_EQ(splitMode(storedName(m)), m);
        EXPECT_EQ(json::decodeText<SplitMode>(json::dump(json::encode(m))), m);
    }
    EXPECT_EQ(json::dump(json::encode(SplitMode::ranges)), "\"ranges\"");
    // Looking up an unknown name returns nothing, whereas decoding one from JSON throws.
    EXPECT_EQ(splitMode("PageRangeList"), std::nullopt);
    EXPECT_EQ(pdfCompression(""), std::nullopt);
    try {
        json::decodeText<SplitMode>("\"pages\"");
        // Reached only when decodeText returns without throwing, which would otherwise pass
        // unnoticed.
        ADD_FAILURE() << "an unknown name decoded";
    } catch (const DecodingError& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with("dataCorrupted: ")) << error.what();
    }
    // A JSON number is refused where a name is expected.
    EXPECT_THROW(json::decodeText<PDFCompression>("1"), DecodingError);
}

}  // namespace
}  // namespace larkspur
