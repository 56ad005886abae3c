/*
 * Checks the marks put on a document's pages: which pages get one, what it says, where it sits and
 * how it is stored. A PageMark holds the content, the slot, the look and the page choice as text;
 * the PageMarks functions turn these, with a page count, an index or sizes, into page indices,
 * strings and points. The JSON tests encode a mark and decode it to an equal one, then damage the
 * form piece by piece and expect a DecodingError.
 */
#include "LarkspurKit/Json.h"
#include "LarkspurKit/PageMarks.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace larkspur {
namespace {

using Content = PageMark::Content;
using Indices = std::optional<std::vector<int64_t>>;
using LineNumbers = std::vector<PageMarks::LineNumber>;

constexpr int64_t int64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t int64Min = std::numeric_limits<int64_t>::min();

// A ready-made mark in which the page choice is the one thing that varies.
PageMark onPages(std::string pages) {
    PageMark mark = PageMark::pageNumber("{page}", PageMark::Slot::bottomCenter);
    mark.pages = std::move(pages);
    return mark;
}

// The description of the failure to decode `text` as a T; empty when it decodes.
template <class T>
std::string failureOf(std::string_view text) {
    // Other exceptions are not caught, so they fail the calling test instead of passing as a
    // decoding failure.
    try {
        json::decodeText<T>(text);
    } catch (const DecodingError& error) {
        return error.what();
    }
    return "";
}

TEST(PageMarks, PagesOfAMark) {
    // The text counts pages from 1 and the result from 0, sorted and without repeats: "3, 1-2, 2"
    // gives 0, 1, 2. Blank text, a no-break space included, means every page, and "5-" runs to the
    // last one. A choice that hits no page, such as 9 of 5, gives no value, which differs from the
    // empty list of a document without pages.
    const struct {
        std::string pages;
        int64_t count;
        Indices expected;
    } cases[] = {
        {"", 3, std::vector<int64_t>{0, 1, 2}},
        {" \t\u00A0", 2, std::vector<int64_t>{0, 1}},
        {"", 0, std::vector<int64_t>{}},
        {"3, 1-2, 2", 5, std::vector<int64_t>{0, 1, 2}},
        {"9", 5, std::nullopt},
        {"5-", 5, std::vector<int64_t>{4}},
        {"4-5, 1", 5, std::vector<int64_t>{0, 3, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(PageMarks::pages(onPages(c.pages), c.count), c.expected) << c.pages;
}

TEST(PageMarks, ExpandsTemplatesStepByStep) {
    // {page} is replaced first and {file} last, and the order shows in the result: a {pages} token
    // inside a label still becomes 12, while {page} and {date} inside a file name stay as they
    // are. Without a label {page} is the index plus 1; an empty label counts as a label and leaves
    // nothing.
    const struct {
        std::string templateText;
        std::string file;
        std::optional<std::string> label;
        std::string expected;
    } cases[] = {
        {"Page {page} of {pages}", "", std::nullopt, "Page 1 of 12"},
        {"Page {page} of {pages}", "", "iv", "Page iv of 12"},
        {"{page}|{page}", "", "", "|"},
        // A token inside a label is replaced by a later step, one inside the file text by none.
        {"{page}", "f.pdf", "{file} p", "f.pdf p"},
        {"{file} {date}", "{page}{date}", std::nullopt, "{page}{date} 2026-12-15"},
        {"{pages}{page}{pages}", "", "{pages}", "121212"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageMarks::expand(c.templateText, 0, 12, "2026-12-15", c.file, c.label), c.expected)
            << c.templateText;
    // The index plus 1 passes 64 bits here and must still be written exactly.
    EXPECT_EQ(PageMarks::expand("{page}", int64Max, 1, "", "", std::nullopt), "9223372036854775808");
}

TEST(PageMarks, BatesNumbers) {
    // The number is start + index, here 1 + 41 = 42, filled with zeros on the left to the given
    // width. The width stops at 12, so 20 digits give 12, and a negative width adds nothing. A
    // longer number is not cut, and a minus sign counts towards the width and stands after the
    // zeros, as in "0000-5".
    const struct {
        std::string prefix;
        int64_t digits;
        int64_t start;
        int64_t index;
        std::string expected;
    } cases[] = {
        {"ABC", 6, 1, 41, "ABC000042"},
        {"", 20, 7, 0, "000000000007"},
        {"", 4, 1'234'567, 0, "1234567"},
        {"", 6, -5, 0, "0000-5"},
        {"", -3, 5, 0, "5"},
        // Sums beyond 64 bits are written exactly.
        {"", 6, int64Max, 1, "9223372036854775808"},
        {"", 6, int64Min, -1, "-9223372036854775809"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageMarks::bates(c.prefix, c.digits, c.start, "", c.index), c.expected) << c.expected;
    EXPECT_EQ(PageMarks::bates("X-", 3, 1, "-Y", 0), "X-001-Y");
}

TEST(PageMarks, LineNumbers) {
    // The pairs are line index and number. With 47 lines before this page its first line is 48, so
    // the multiples of 5 are 50 at index 2 and 55 at index 7.
    EXPECT_EQ(PageMarks::lineNumbers(10, 5, false, 47), (LineNumbers{{2, 50}, {7, 55}}));
    // Restarting ignores the 47 and counts from 1, so 5 falls on index 4.
    EXPECT_EQ(PageMarks::lineNumbers(10, 5, true, 47), (LineNumbers{{4, 5}, {9, 10}}));
    // A step of 0 acts as 1 and numbers every line.
    EXPECT_EQ(PageMarks::lineNumbers(3, 0, false, 0), (LineNumbers{{0, 1}, {1, 2}, {2, 3}}));
    EXPECT_EQ(PageMarks::lineNumbers(2, 1, false, -1), (LineNumbers{{0, 0}, {1, 1}}));
    EXPECT_EQ(PageMarks::lineNumbers(0, 1, false, 0), LineNumbers{});
    // Numbers that would pass 64 bits are not shown.
    EXPECT_EQ(PageMarks::lineNumbers(4, 1, false, int64Max - 2), (LineNumbers{{0, int64Max - 1}, {1, int64Max}}));
}

TEST(PageMarks, OriginsOfTheSlots) {
    using Slot = PageMark::Slot;
    // The origin is the box's lower left corner, with y growing upwards. At the top y is 792 - 36
    // - 20 = 736, at the right x is 612 - 36 - 100 = 476, and centred x is (612 - 100) / 2 = 256.
    // The middle slot centres y as well, (792 - 20) / 2 = 386, so the margin plays no part there.
    const Size box{100, 20};
    const Size page{612, 792};
    const std::pair<Slot, PagePoint> cases[] = {
        {Slot::topLeft, {36, 736}},    {Slot::topCenter, {256, 736}},   {Slot::topRight, {476, 736}},
        {Slot::middle, {256, 386}},    {Slot::bottomLeft, {36, 36}},    {Slot::bottomCenter, {256, 36}},
        {Slot::bottomRight, {476, 36}},
    };
    for (const auto& [slot, expected] : cases)
        EXPECT_EQ(PageMarks::origin(slot, box, page, 36), expected) << PageMark::storedName(slot);
}

TEST(PageMark, ReadyMadeMarks) {
    const PageMark watermark = PageMark::watermark("CONFIDENTIAL");
    EXPECT_EQ(watermark.content, Content::text("CONFIDENTIAL"));
    EXPECT_EQ(watermark.role, PageMark::Role::watermark);
    EXPECT_EQ(watermark.slot, PageMark::Slot::middle);
    EXPECT_EQ(watermark.size, 72);
    EXPECT_EQ(watermark.color, 0x8A1C1Cu);
    EXPECT_EQ(watermark.opacity, 0.18);
    EXPECT_EQ(watermark.angle, 45);
    EXPECT_TRUE(watermark.behind);
    EXPECT_EQ(watermark.margin, 36);
    // The watermark's page choice is left blank, so it goes on every page.
    EXPECT_EQ(PageMarks::pages(watermark, 2), (std::vector<int64_t>{0, 1}));

    // Names only the content, role and slot, so the loop below sees the type's own defaults;
    // pageNumber has to leave the same ones in place.
    const PageMark plain{.content = Content::bates("A", 6, 1, ""), .role = PageMark::Role::bates,
                         .slot = PageMark::Slot::bottomRight};
    const PageMark number = PageMark::pageNumber("{page}", PageMark::Slot::topLeft);
    EXPECT_EQ(number.role, PageMark::Role::pageNumber);
    for (const PageMark& mark : {plain, number}) {
        EXPECT_EQ(mark.size, 10);
        EXPECT_EQ(mark.color, 0x333333u);
        EXPECT_EQ(mark.opacity, 1);
        EXPECT_EQ(mark.angle, 0);
        EXPECT_FALSE(mark.behind);
        EXPECT_EQ(mark.margin, 36);
        EXPECT_EQ(mark.pages, "");
    }
}

TEST(PageMark, StoredNames) {
    const std::vector<std::string> roles = {"header", "footer", "watermark", "lineNumbers", "bates", "pageNumber"};
    // Unequal lengths end the test here, before the loop indexes both lists. The order of the list
    // is checked along with the names.
    ASSERT_EQ(PageMark::allRoles.size(), roles.size());
    for (size_t i = 0; i < roles.size(); ++i) {
        EXPECT_EQ(PageMark::storedName(PageMark::allRoles[i]), roles[i]);
        EXPECT_EQ(PageMark::roleNamed(roles[i]), PageMark::allRoles[i]);
    }
    const std::vector<std::string> slots = {"topLeft",    "topCenter",    "topRight",   "middle",
                                            "bottomLeft", "bottomCenter", "bottomRight"};
    ASSERT_EQ(PageMark::allSlots.size(), slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(PageMark::storedName(PageMark::allSlots[i]), slots[i]);
        EXPECT_EQ(PageMark::slotNamed(slots[i]), PageMark::allSlots[i]);
    }
    // Names match exactly: neither another case nor a near name is accepted.
    EXPECT_EQ(PageMark::roleNamed("Header"), std::nullopt);
    EXPECT_EQ(PageMark::slotNamed("center"), std::nullopt);
}

TEST(PageMark, JsonFormKeepsKeysInOrder) {
    PageMark mark = PageMark::watermark("DRAFT");
    mark.pages = "2-";
    const std::string text = json::dump(json::encode(mark));
    // The text is compared whole, so the key order counts too. Sizes and angles keep a fraction
    // even when whole, such as 72.0, while the color is an integer: 0x8A1C1C is 9051164.
    EXPECT_EQ(text, R"({"content":{"text":{"_0":"DRAFT"}},"role":"watermark","slot":"middle","size":72.0,)"
                    R"("color":9051164,"opacity":0.18,"angle":45.0,"behind":true,"margin":36.0,"pages":"2-"})");
    EXPECT_EQ(json::decodeText<PageMark>(text), mark);

    // Values without a name of their own are stored under "_0". Picture bytes are written as
    // base64, so the six bytes here become eight characters, and an empty picture becomes an empty
    // string that must decode again.
    const std::vector<std::pair<Content, std::string>> contents = {
        {Content::bates("ABC", 6, -2, "x"), R"({"bates":{"prefix":"ABC","digits":6,"start":-2,"suffix":"x"}})"},
        {Content::lineNumbers(5, true), R"({"lineNumbers":{"every":5,"restartEachPage":true}})"},
        {Content::picture({0x89, 'P', 'N', 'G', 0, 0xFF}, 0.5), R"({"picture":{"_0":"iVBORwD/","scale":0.5}})"},
        {Content::picture({}, 1), R"({"picture":{"_0":"","scale":1.0}})"},
    };
    for (const auto& [content, form] : contents) {
        EXPECT_EQ(json::dump(json::encode(content)), form);
        EXPECT_EQ(json::decodeText<Content>(form), content) << form;
    }
    // Pictures of equal length and scale still differ by their bytes.
    EXPECT_NE(Content::picture({1, 2}, 1), Content::picture({1, 3}, 1));
    // Members that are no case name are passed over.
    EXPECT_EQ(json::decodeText<Content>(R"({"note":1,"text":{"_0":"a"}})"), Content::text("a"));
}

TEST(PageMark, JsonReadingFailures) {
    // Content must hold exactly one known case name. Two fail, none fails, and an unknown name is
    // skipped, so alone it counts as none.
    const std::string wrongCount(json::wrongCaseCount);
    EXPECT_EQ(failureOf<Content>(R"({"text":{"_0":"a"},"bates":{"prefix":"","digits":1,"start":1,"suffix":""}})"),
              wrongCount);
    EXPECT_EQ(failureOf<Content>("{}"), wrongCount);
    EXPECT_EQ(failureOf<Content>(R"({"other":{}})"), wrongCount);

    // Each row breaks one thing: a fraction where an integer belongs, a member left out, or text
    // that is no base64. "AAAA" is valid base64, so that row fails for its missing scale alone.
    const std::vector<std::string> broken = {
        R"({"bates":{"prefix":"","digits":1.5,"start":1,"suffix":""}})",
        R"({"bates":{"prefix":"","digits":1,"suffix":""}})",
        R"({"lineNumbers":{"every":5}})",
        R"({"picture":{"_0":"not base64!","scale":1}})",
        R"({"picture":{"_0":"AAAA"}})",
        R"({"text":{}})",
    };
    for (const std::string& text : broken) EXPECT_NE(failureOf<Content>(text), "") << text;
    // A whole number written with a zero fraction is still an integer.
    EXPECT_EQ(json::decodeText<Content>(R"({"lineNumbers":{"every":5.0,"restartEachPage":false}})"),
              Content::lineNumbers(5, false));

    // Both loops below change a fresh copy of this form, so a failure comes from the one key
    // touched.
    Json valid = json::encode(PageMark::watermark("W"));
    // The type's defaults do not fill in for a missing key: all ten must be present.
    for (const char* key : {"content", "role", "slot", "size", "color", "opacity", "angle", "behind", "margin", "pages"}) {
        Json missing = valid;
        missing.erase(key);
        EXPECT_NE(failureOf<PageMark>(json::dump(missing)), "") << key;
    }
    // The color has to be a whole number that fits 32 unsigned bits: 0x1'0000'0000 is the first
    // one too large, and -1 is just below the range.
    const std::vector<std::pair<std::string, Json>> wrongValues = {
        {"role", "stamp"}, {"slot", "center"}, {"color", 0x1'0000'0000}, {"color", -1}, {"color", 1.5}};
    for (const auto& [key, value] : wrongValues) {
        Json changed = valid;
        changed[key] = value;
        EXPECT_NE(failureOf<PageMark>(json::dump(changed)), "") << key << " " << value;
    }
    // An unknown role is reported as corrupted data, which sets it apart from a missing key.
    Json unknownRole = valid;
    unknownRole["role"] = "stamp";
    EXPECT_NE(failureOf<PageMark>(json::dump(unknownRole)).find("dataCorrupted"), std::string::npos);
}

}  // namespace
}  // namespace larkspur
