/*
 * Checks a word-by-word comparison of two texts and the splitting of a text into words. The result
 * lists the runs that differ, in order, each with its range in the old words, its range in the new
 * words and a kind. Small inputs are compared through a table; above a size cap, differing texts
 * are reported as one change.
 */
#include "LarkspurKit/WordDiff.h"

#include <gtest/gtest.h>

namespace larkspur {
namespace {

using WordDiff::Change;
using ChangeKind = WordDiff::Change::Kind;
using Words = std::vector<std::string>;

// Builds an expected change from word positions. The upper bound is exclusive, so equal bounds
// mean an empty range that still marks the place: (1, 1, 1, 2) adds new word 1 after old word 0.
Change change(int64_t oldLower, int64_t oldUpper, int64_t newLower, int64_t newUpper, ChangeKind kind) {
    return {.old = {oldLower, oldUpper}, .new_ = {newLower, newUpper}, .kind = kind};
}

TEST(WordDiff, FindsTheRunsBetweenCommonWords) {
    struct Case {
        const char* name;
        Words old, now;
        std::vector<Change> expected;
    };
    // In "two runs", a becomes x at position 0, then b and c match. The old d at 3 is gone, e
    // matches, and y is added at new position 4, after all five old words.
    const std::vector<Case> cases = {
        {"both empty", {}, {}, {}},
        {"equal", {"a", "b", "c"}, {"a", "b", "c"}, {}},
        {"all new", {}, {"a", "b", "c"}, {change(0, 0, 0, 3, ChangeKind::added)}},
        {"all gone", {"a", "b"}, {}, {change(0, 2, 0, 0, ChangeKind::removed)}},
        {"one changed", {"a", "b", "c"}, {"a", "x", "c"}, {change(1, 2, 1, 2, ChangeKind::changed)}},
        {"one removed", {"a", "b", "c"}, {"a", "c"}, {change(1, 2, 1, 1, ChangeKind::removed)}},
        {"one added at the end", {"a"}, {"a", "b"}, {change(1, 1, 1, 2, ChangeKind::added)}},
        // One common word; on the tie the new b is skipped first.
        {"swapped", {"a", "b"}, {"b", "a"}, {change(0, 0, 0, 1, ChangeKind::added), change(1, 2, 2, 2, ChangeKind::removed)}},
        {"two runs", {"a", "b", "c", "d", "e"}, {"x", "b", "c", "e", "y"},
         {change(0, 1, 0, 1, ChangeKind::changed), change(3, 4, 3, 3, ChangeKind::removed), change(5, 5, 4, 5, ChangeKind::added)}},
        {"case counts", {"Word"}, {"word"}, {change(0, 1, 0, 1, ChangeKind::changed)}},
        {"canonically equivalent", {"caf\u00e9"}, {"cafe\u0301"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WordDiff::diff(c.old, c.now), c.expected) << c.name;
    }
}

TEST(WordDiff, AboveTheCapTheWholeTextIsOneChange) {
    Words old(2001, "w"), now(2000, "w");
    // The table would have found a single removed word here, but 2,001 × 2,000 is 4,002,000 cells,
    // so the whole text is reported.
    EXPECT_EQ(WordDiff::diff(old, now), (std::vector<Change>{change(0, 2001, 0, 2000, ChangeKind::changed)}));
    Words same(2001, "w");
    // Equal texts give no change even above the cap.
    EXPECT_EQ(WordDiff::diff(old, same), std::vector<Change>{});
    // 2,000 × 2,000 cells are under the cap: the table finds the one extra word.
    Words longer(2000, "w"), shorter(1999, "w");
    EXPECT_EQ(WordDiff::diff(longer, shorter), (std::vector<Change>{change(1999, 2000, 1999, 1999, ChangeKind::removed)}));
}

TEST(WordDiff, WordsAreRunsBetweenWhiteSpace) {
    EXPECT_EQ(WordDiff::words("  \n\t \r\n"), Words{});
    EXPECT_EQ(WordDiff::words(""), Words{});
    EXPECT_EQ(WordDiff::words("a  b\nc"), (Words{"a", "b", "c"}));
    // No-break space, line separator and ideographic space are white space too.
    EXPECT_EQ(WordDiff::words("\u00a0d\u2028e\u3000f\u00e9 "), (Words{"d", "e", "f\u00e9"}));
}

TEST(WordDiff, KindsByRawText) {
    for (auto kind : {ChangeKind::added, ChangeKind::removed, ChangeKind::changed}) {
        EXPECT_EQ(WordDiff::changeKind(WordDiff::rawValue(kind)), kind);
    }
    // The match is exact, including case, and unknown text gives no kind.
    EXPECT_EQ(WordDiff::changeKind("Added"), std::nullopt);
}

}  // namespace
}  // namespace larkspur
