#include "LarkspurKit/Json.h"
#include "LarkspurKit/Paragraphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace larkspur {
namespace {

using TextLines = std::vector<TextLine>;
using Result = std::vector<Paragraph>;

// A line of size 10, 10 points high, its top at `top`.
TextLine line(std::string text, double top, double left = 72, double size = 10) {
    // The bottom lies 10 below the top whatever the size, so a case can change the size without
    // changing the line's height.
    return {.text = std::move(text), .top = top, .bottom = top - 10, .left = left, .size = size};
}

// Shared by the tests; a test that needs other values changes a copy.
const ParagraphSettings defaults;

TEST(Paragraphs, JoinsLinesThatBelongTogether) {
    const struct {
        std::string what;
        TextLines lines;
        Result expected;
    } cases[] = {
        {"no lines", {}, {}},
        {"blank lines", {line(" \t", 700), line("\u00A0", 686)}, {}},
        {"close below", {line("a", 700), line("b", 686)}, {{"a b", 10, false}}},
        {"too far below", {line("a", 700), line("b", 684)}, {{"a", 10, false}, {"b", 10, false}}},
        {"indented 15 further", {line("a", 700), line("b", 686, 87)}, {{"a", 10, false}, {"b", 10, false}}},
        {"further left", {line("a", 700), line("b", 686, 40)}, {{"a b", 10, false}}},
        {"size 11.4", {line("a", 700), line("b", 686, 72, 11.4)}, {{"a b", 10, false}}},
        {"size 11.5", {line("a", 700), line("b", 686, 72, 11.5)}, {{"a", 10, false}, {"b", 11.5, false}}},
        // At size 4 the tolerance is 1 point, not 0.6.
        {"size 4.9 after 4",
         {line("a", 700, 72, 4), line("b", 686, 72, 4.9)},
         {{"a b", 4, false}}},
        {"size 5 after 4",
         {line("a", 700, 72, 4), line("b", 686, 72, 5)},
         {{"a", 4, false}, {"b", 5, false}}},
        {"blank line between", {line("a", 700), line("  ", 686), line("b", 686)}, {{"a b", 10, false}}},
        {"blanks at the ends", {line("  a \t", 700), line("\u2003b  ", 686)}, {{"a b", 10, false}}},
        {"a line break is no blank", {line("a\n", 700), line("b", 686)}, {{"a\n b", 10, false}}},
        // A line above the last one lies no distance away: the lines are not sorted by position.
        {"taken in the order given", {line("a", 686), line("b", 700)}, {{"a b", 10, false}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Paragraphs::make(c.lines, defaults), c.expected) << c.what;

    // A wider gap lets lines lie further apart.
    ParagraphSettings wide = defaults;
    // Tops 20 apart are exactly twice the height of 10, so here the limit itself still joins.
    wide.gap = 2;
    EXPECT_EQ(Paragraphs::make({line("a", 700), line("b", 680)}, wide), (Result{{"a b", 10, false}}));
}

TEST(Paragraphs, RejoinsHyphenatedWords) {
    ParagraphSettings off = defaults;
    off.joinHyphens = false;
    // The lines join in every case; what varies is the seam. The hyphen goes, and no space is
    // added, when the next line starts with a lower-case letter: "infor-" and "mation here" give
    // "information here". Before a capital, a digit or another hyphen it stays and a space
    // follows.
    const struct {
        std::string first;
        std::string second;
        const ParagraphSettings& settings;
        std::string expected;
    } cases[] = {
        {"infor-", "mation here", defaults, "information here"},
        {"Jean-", "Luc", defaults, "Jean- Luc"},
        {"infor-", "mation", off, "infor- mation"},
        {"page 12-", "13", defaults, "page 12- 13"},
        {"a -", "- b", defaults, "a - - b"},
        {"über-", "\u00E9t\u00E9", defaults, "über\u00E9t\u00E9"},
        // One character of two scalars, lower-case as a whole.
        {"na-", "e\u0301e", defaults, "nae\u0301e"},
        {"x-", "\u00C9t\u00E9", defaults, "x- \u00C9t\u00E9"},
        // A dash other than the ASCII hyphen-minus does not join.
        {"infor\u2010", "mation", defaults, "infor\u2010 mation"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Paragraphs::make({line(c.first, 700), line(c.second, 686)}, c.settings),
                  (Result{{c.expected, 10, false}}))
            << c.first << c.second;
}

TEST(Paragraphs, HeadingsStandWellAboveTheMedianSize) {
    // Sizes 10, 10, 10, 14: the median is 10 (index 2), the threshold 13.
    const TextLines lines = {line("h", 700, 72, 14), line("b1", 600), line("b2", 500), line("b3", 400)};
    // The lines lie 100 points apart, so none join and each is judged by its own size.
    EXPECT_EQ(Paragraphs::make(lines, defaults),
              (Result{{"h", 14, true}, {"b1", 10, false}, {"b2", 10, false}, {"b3", 10, false}}));
    // The threshold counts as a heading. The added line of size 14 keeps the median at 10: sorted,
    // the sizes are 10, 10, 10, 12.9 or 13, and 14, with index 2 in the middle.
    for (const auto& [size, heading] : {std::pair{13.0, true}, {12.9, false}}) {
        const TextLines withOne = {line("x", 800, 72, size), line("b1", 600), line("b2", 500), line("b3", 400),
                               line("big", 300, 72, 14)};
        EXPECT_EQ(Paragraphs::make(withOne, defaults).front().heading, heading) << size;
    }
    // A paragraph keeps its first line's size, and a size that is not a number sorts last.
    const Result mixed = Paragraphs::make({line("a", 700, 72, 10), line("b", 686, 72, 11), line("c", 600, 72, NAN)},
                                          defaults);
    // ASSERT stops the test here, since reading the second element of a shorter list would be out
    // of bounds.
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0], (Paragraph{"a b", 10, false}));
    // A NaN is unequal even to itself, so comparing whole paragraphs could not pass here.
    EXPECT_TRUE(std::isnan(mixed[1].size));
}

TEST(Paragraphs, KeepLinesMakesEveryLineAParagraph) {
    ParagraphSettings keep = defaults;
    keep.keepLines = true;
    // Keeping lines also keeps the hyphen, although joinHyphens is still on. Blanks at the ends
    // are still trimmed and blank lines still dropped.
    EXPECT_EQ(Paragraphs::make({line(" infor-", 700), line("mation ", 686, 72, 11), line(" ", 672)}, keep),
              (Result{{"infor-", 10, false}, {"mation", 11, false}}));
}

TEST(ParagraphSettings, DefaultsAndJson) {
    EXPECT_EQ(defaults, (ParagraphSettings{.gap = 1.45, .joinHyphens = true, .keepLines = false}));
    const ParagraphSettings settings{.gap = 2, .joinHyphens = false, .keepLines = true};
    const std::string text = json::dump(json::encode(settings));
    // The exact text fixes the key order and that a whole gap is written as 2.0.
    EXPECT_EQ(text, R"({"gap":2.0,"joinHyphens":false,"keepLines":true})");
    EXPECT_EQ(json::decodeText<ParagraphSettings>(text), settings);
    // A missing key is an error and is not filled from the defaults; a number given as a string is
    // not converted either.
    EXPECT_THROW(json::decodeText<ParagraphSettings>(R"({"gap":2,"joinHyphens":false})"), DecodingError);
    EXPECT_THROW(json::decodeText<ParagraphSettings>(R"({"gap":"2","joinHyphens":false,"keepLines":true})"),
                 DecodingError);
}

}  // namespace
}  // namespace larkspur
