/*
 * Checks the two sizing rules of a card: how many action pills fit beside the More button, and how
 * tall the skipped list grows with its rows.
 */
#include "Orrery/views/core/CardRule.h"

#include <gtest/gtest.h>

namespace orrery::views {
namespace {

TEST(CardRule, FiveActionsShowTwoPillsThenOneThenNoneAsTheCardNarrows) {
    // Pills 100 and 120 wide, More 70: two pills need 100 + 8 + 120 + 8 + 70 = 306,
    // one needs 178.
    const std::vector<double> pills{100, 120};
    struct Case {
        double width;
        int pills;
    };
    for (const Case c : {Case{400, 2}, Case{306, 2}, Case{305.5, 1}, Case{178, 1}, Case{177, 0}, Case{40, 0}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(CardRule::overflowPills(pills, 70, c.width), c.pills);
    }
}

TEST(CardRule, TheSkippedListGrowsFortyARowUpTo260) {
    struct Case {
        std::size_t rows;
        double height;
    };
    // Each row adds 40 to a base of 32: 5 rows give 232, while 6 would give 272 and stop at 260.
    for (const Case c : {Case{1, 72}, Case{5, 232}, Case{6, 260}, Case{100, 260}}) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(CardRule::skippedListHeight(c.rows), c.height);
    }
}

}  // namespace
}  // namespace orrery::views
