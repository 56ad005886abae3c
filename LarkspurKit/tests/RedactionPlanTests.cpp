/*
 * Checks a plan that collects what to redact: boxes on numbered pages and terms to look for in
 * text. Boxes stay in the order they were added and are compared by the area they cover. Terms
 * keep the spelling they were added with but are matched in a folded form that ignores case,
 * accents and width.
 */
#include "LarkspurKit/RedactionPlan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace larkspur {
namespace {

using Boxes = std::vector<PageRect>;
using Pages = std::vector<int64_t>;
using Terms = std::vector<std::string>;

TEST(RedactionPlan, AddsOnlyBoxesThatCoverSomething) {
    RedactionPlan plan;
    // Each box is null, has a side shorter than 1 in either direction, or holds a number that is
    // not finite.
    const PageRect ignored[] = {PageRect::null(), {10, 10, 0.5, 5}, {10, 10, 5, -0.5}, {10, 10, NAN, 5},
                                {10, 10, 5, NAN}, {-INFINITY, 0, 5, 5}};
    for (const PageRect& box : ignored) plan.add(1, box);
    EXPECT_TRUE(plan.isEmpty());

    // A negative width reaches to the left and is stored as given. Repeated boxes are kept, and
    // sides of exactly 1 are long enough.
    plan.add(1, {10, 10, -20, 5});
    plan.add(1, {10, 10, -20, 5});
    plan.add(1, {0, 0, 1, 1});
    ASSERT_EQ(plan.marks().size(), 3u);
    EXPECT_EQ(plan.boxes(1), (Boxes{{10, 10, -20, 5}, {10, 10, -20, 5}, {0, 0, 1, 1}}));
}

TEST(RedactionPlan, MarksCompareByTheAreaTheyCover) {
    using Mark = RedactionPlan::Mark;
    // Starting at 10 with width -20 covers -10 to 10, the same as starting at -10 with width 20.
    EXPECT_EQ((Mark{1, {10, 10, -20, 5}}), (Mark{1, {-10, 10, 20, 5}}));
    EXPECT_EQ((Mark{1, {0, 10, 5, -5}}), (Mark{1, {0, 5, 5, 5}}));
    EXPECT_NE((Mark{1, {10, 10, -20, 5}}), (Mark{1, {10, 10, 20, 5}}));
    EXPECT_NE((Mark{1, {0, 0, 5, 5}}), (Mark{2, {0, 0, 5, 5}}));

    RedactionPlan one;
    RedactionPlan other;
    one.add(3, {10, 10, -20, 5});
    other.add(3, {-10, 10, 20, 5});
    EXPECT_EQ(one, other);
    other.add("x");
    EXPECT_NE(one, other);
}

TEST(RedactionPlan, RemovesMarksByIndex) {
    RedactionPlan plan;
    plan.add(5, {0, 0, 10, 10});
    plan.add(2, {1, 1, 10, 10});
    plan.add(5, {2, 2, 10, 10});
    const RedactionPlan before = plan;
    // Three marks have the indexes 0 to 2, so -1 and 3 are ignored.
    plan.removeMark(-1);
    plan.removeMark(3);
    EXPECT_EQ(plan, before);

    // Pages come out sorted and once each, although they were added as 5, 2, 5.
    EXPECT_EQ(plan.markedPages(), (Pages{2, 5}));
    EXPECT_EQ(plan.boxes(5), (Boxes{{0, 0, 10, 10}, {2, 2, 10, 10}}));
    EXPECT_EQ(plan.boxes(7), Boxes{});

    // The index counts marks across all pages in the order added, so 1 is the box on page 2.
    plan.removeMark(1);
    EXPECT_EQ(plan.markedPages(), Pages{5});
    EXPECT_EQ(plan.boxes(5), (Boxes{{0, 0, 10, 10}, {2, 2, 10, 10}}));
}

TEST(RedactionPlan, AddsAndRemovesTerms) {
    RedactionPlan plan;
    plan.add(" Caf\u00E9 \n");
    EXPECT_EQ(plan.terms(), Terms{"Caf\u00E9"});
    // The first four fold to the stored term; the rest have nothing left after trimming or
    // folding.
    for (const char* same : {"CAFE", "cafe", "Cafe\u0301", "\uFF23\uFF21\uFF26\uFF25", "", " \t\u2028\r\n\u0085\u00A0",
                             "\u0301"})
        plan.add(same);
    EXPECT_EQ(plan.terms(), Terms{"Caf\u00E9"});

    // Removing is stricter than adding: it neither folds nor trims, so these two calls change
    // nothing.
    plan.remove("cafe");
    plan.remove(" Caf\u00E9");
    EXPECT_EQ(plan.terms(), Terms{"Caf\u00E9"});
    // Canonically equivalent spellings are one text.
    plan.remove("Cafe\u0301");
    EXPECT_TRUE(plan.isEmpty());

    plan.add("Bank");
    plan.add(1, {0, 0, 5, 5});
    plan.clear();
    EXPECT_TRUE(plan.isEmpty());
}

TEST(RedactionPlan, MatchesTermsIgnoringCaseDiacriticsAndWidth) {
    RedactionPlan plan;
    // A plan without terms matches nothing, so all texts come back as unmatched.
    EXPECT_FALSE(plan.matches("anything"));
    EXPECT_EQ(plan.unmatched({"a", "b"}), (std::set<std::string>{"a", "b"}));

    plan.add("Caf\u00E9");
    plan.add("invoice");
    EXPECT_TRUE(plan.matches("Meet at the CAFE"));
    EXPECT_FALSE(plan.matches("Meet at the cave"));
    // A term may lie inside a longer word: "cafeteria" contains "cafe".
    EXPECT_EQ(plan.unmatched({"INVOICE A", "Bank", "cafeteria"}), std::set<std::string>{"Bank"});

    RedactionPlan wide;
    wide.add("\uFF23\uFF21\uFF26\uFF25");
    EXPECT_TRUE(wide.matches("cafe"));
    const std::pair<std::string, std::string> same[] = {
        {"Caf\u00E9", "cafe"},
        {"Cafe\u0301", "CAF\u00C9"},
        {"Stra\u00DFe", "STRASSE"},
        // Half-width and full-width kana with their sound marks.
        {"\uFF76\uFF9E", "\u30AC"},
        {"\uFF21\uFF22\uFF23", "abc"},
    };
    for (const auto& [a, b] : same) EXPECT_EQ(RedactionPlan::folded(a), RedactionPlan::folded(b)) << a << " " << b;
    // Korean syllables stay whole: a syllable does not contain a shorter one.
    RedactionPlan korean;
    korean.add("\uD558");
    // Split into its letters, U+D55C would begin with those of U+D558 and match by mistake.
    EXPECT_FALSE(korean.matches("\uD55C"));
}

}  // namespace
}  // namespace larkspur
