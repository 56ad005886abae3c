/*
 * Checks the strip of year boxes: how many fit, which older years fold into one, and how each box
 * looks, speaks and opens. The width sets the columns and so the limit, boxes() folds the list
 * down to that limit, and faces() gives what is drawn for each. Speech, opening and progress are
 * worked out from a single box and a few facts about the run or drive. CheckWatch is the
 * exception, as it remembers earlier sightings to tell a box that completes during a run from one
 * that was complete before.
 */
#include "Orrery/views/core/YearStripRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orrery::views {
namespace {

namespace rules = YearStripRules;

YearBox year(int64_t year, int64_t items, int64_t done, int64_t copying = 0) {
    return YearBox{.year = year, .items = items, .done = done, .copying = copying};
}

// Reduces boxes to their keys so that order and folding can be compared at a glance. A folded box
// has the key "earlier" and an undated one "none".
std::vector<std::string> keys(const std::vector<YearBox>& boxes) {
    std::vector<std::string> all;
    for (const YearBox& box : boxes) all.push_back(box.key());
    return all;
}

TEST(YearStripRules, TheWidthGivesTheColumnsAndTwoRowsOfBoxes) {
    const struct {
        double width;
        int64_t columns;
        // The widths sit on both sides of each step. A column needs 104 points and a gap takes 12,
        // so two need 2 * 104 + 12 = 220 and three need 3 * 104 + 2 * 12 = 336; one point less
        // loses a column. Even a width of 1 keeps one column, and the limit is two rows of them.
        int64_t limit;
    } cases[] = {{220, 2, 4}, {219, 1, 2}, {1, 1, 2}, {104, 1, 2}, {336, 3, 6}, {335, 2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(rules::columns(c.width), c.columns);
        EXPECT_EQ(rules::limit(c.width), c.limit);
    }
    // Two columns share 220 points with the gap between them.
    EXPECT_DOUBLE_EQ(rules::columnWidth(220), 104);
    // Three columns don't fit in 300, so two share what the gap leaves: (300 - 12) / 2 = 144.
    EXPECT_DOUBLE_EQ(rules::columnWidth(300), 144);
}

TEST(YearStripRules, NoBoxesShowBeforeTheWidthIsMeasuredAndLongStripsFold) {
    std::vector<YearBox> nine;
    // The years run from 2025 down to 2017, with 10 items each. The done count falls by one a
    // year, from 10 to 2, so a sum shows exactly which years were folded.
    for (int64_t y = 2025; y > 2016; --y) nine.push_back(year(y, 10, 10 - (2025 - y), 1));
    EXPECT_TRUE(rules::boxes(nine, 0).empty());
    EXPECT_TRUE(rules::faces(nine, 0, "Photos Drive", false, true).empty());

    const std::vector<YearBox> shown = rules::boxes(nine, 220);
    // A width of 220 has four places. The fold takes one of them, which leaves three for single
    // years. The check must stop the test on a mismatch, as shown[3] is read next.
    ASSERT_EQ(keys(shown), (std::vector<std::string>{"2025", "2024", "2023", "earlier"}));
    // The folded box carries the newest of its years and the sums of the six it folds.
    EXPECT_EQ(shown[3], (YearBox{.year = 2022, .items = 60, .done = 27, .copying = 6, .earlier = true}));

    // The undated box stays last and takes a place of a dated one.
    std::vector<YearBox> withUndated = nine;
    // A box without a year is the undated one.
    withUndated.push_back(YearBox{.items = 3});
    EXPECT_EQ(keys(rules::boxes(withUndated, 220)), (std::vector<std::string>{"2025", "2024", "earlier", "none"}));
    // A strip that fits is shown as it is.
    const std::vector<YearBox> two{year(2025, 4, 4), year(2024, 4, 1)};
    // At 219 the limit is two, so two boxes just fit and come back unchanged.
    EXPECT_EQ(rules::boxes(two, 219), two);
}

TEST(YearStripRules, CompleteBoxesTurnQuietOnlyWhileAnotherIsIncomplete) {
    const std::vector<YearBox> allDone{year(2025, 10, 10), year(2024, 5, 5)};
    // A width of 500 gives four columns and eight places, so nothing folds and each face belongs
    // to one year.
    for (const auto& face : rules::faces(allDone, 500, "Photos Drive", false, true)) {
        EXPECT_TRUE(face.complete) << face.key;
        EXPECT_FALSE(face.quiet) << face.key;
    }
    const std::vector<YearBox> oneShort{year(2025, 10, 10), year(2024, 5, 4), year(2023, 7, 7)};
    const auto faces = rules::faces(oneShort, 500, "Photos Drive", false, true);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_TRUE(faces[0].quiet);
    EXPECT_FALSE(faces[1].quiet);  // the incomplete one itself
    EXPECT_TRUE(faces[2].quiet);
}

TEST(YearStripRules, CompletenessAndTheProgressLine) {
    const struct {
        const char* name;
        int64_t items;
        int64_t done;
        bool complete;
        bool partlyDone;
        double progress;
    } cases[] = {
        {"nothing on the drive", 120, 0, false, false, 0},
        {"some on the drive", 120, 30, false, true, 0.25},
        {"all on the drive", 120, 120, true, false, 1},
        {"no items", 0, 0, false, false, 0},
        {"no items but a count on the drive", 0, 2, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const YearBox box = year(2020, c.items, c.done);
        EXPECT_EQ(rules::complete(box), c.complete);
        EXPECT_EQ(rules::partlyDone(box), c.partlyDone);
        EXPECT_DOUBLE_EQ(rules::progress(box), c.progress);
    }
    // A box without items never counts as complete, so the complete boxes beside it are quiet.
    EXPECT_TRUE(rules::someIncomplete({year(2025, 3, 3), year(2024, 0, 0)}));
}

TEST(YearStripRules, TheSpokenLabelOfA2019Box) {
    const struct {
        const char* name;
        int64_t done;
        int64_t copying;
        bool running;
        bool copyingNow;
        const char* label;
    } cases[] = {
        {"all on", 120, 0, false, false, "2019, 120 items, all on Photos Drive"},
        {"all on while still counted as copying", 120, 3, true, true, "2019, 120 items, all on Photos Drive"},
        {"none yet", 0, 0, false, false, "2019, 120 items, none on Photos Drive yet"},
        {"copying now", 40, 80, true, true, "2019, 120 items, 40 on Photos Drive, copying now"},
        {"some, no run", 40, 80, false, false, "2019, 120 items, 40 on Photos Drive"},
        {"some, the run copies other years", 40, 0, true, false, "2019, 120 items, 40 on Photos Drive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const YearBox box = year(2019, 120, c.done, c.copying);
        EXPECT_EQ(rules::spoken(box, "Photos Drive", c.running),
                  (rules::Spoken{.title = "2019", .items = 120, .done = c.done, .drive = "Photos Drive", .copyingNow = c.copyingNow}));
        EXPECT_EQ(rules::label(box, "Photos Drive", c.running), c.label);
    }
    // The folded box speaks its title.
    EXPECT_EQ(rules::spoken(YearBox{.year = 2016, .items = 9, .done = 9, .earlier = true}, "D", false).title, "Up to 2016");
}

TEST(YearStripRules, WhichBoxesOpenTheirFolderAndWhichSayWhere) {
    const struct {
        const char* name;
        YearBox box;
        bool driveJudged;
        bool opens;
        bool hint;
    } cases[] = {
        {"a year with files on a judged drive", year(2019, 10, 1), true, true, true},
        {"no verdict on the drive", year(2019, 10, 10), false, false, true},
        {"nothing on the drive yet", year(2019, 10, 0), true, false, true},
        {"the folded box", YearBox{.year = 2016, .items = 9, .done = 4, .earlier = true}, true, true, false},
        {"the undated box", YearBox{.items = 9, .done = 4}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rules::opens(c.box, c.driveJudged), c.opens);
        EXPECT_EQ(rules::hint(c.box), c.hint ? "Opens this year's folder in the file manager" : "");
    }
}

TEST(YearStripRules, TheCheckIsDrawnOnlyForABoxCompletingDuringARun) {
    struct Seen {
        bool complete;
        bool running;
    };
    const struct {
        const char* name;
        std::vector<Seen> seen;
        bool drew;
    } cases[] = {
        {"completes during a run", {{false, true}, {true, true}}, true},
        {"complete at its first appearance during a run", {{true, true}}, false},
        {"already complete when the run goes on", {{true, false}, {true, true}}, false},
        {"completes with no run", {{false, false}, {true, false}}, false},
        {"completes as the run ends", {{false, true}, {true, false}}, false},
        {"stays drawn after the run and a later change", {{false, true}, {true, true}, {true, false}, {false, false}}, true},
        {"incomplete again, then completes in a run", {{true, false}, {false, true}, {true, true}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own watch, as the last sighting of one case would otherwise count as
        // the one before the next.
        rules::CheckWatch watch;
        for (const Seen& seen : c.seen) watch.see(seen.complete, seen.running);
        EXPECT_EQ(watch.drew(), c.drew);
    }
}

}  // namespace
}  // namespace orrery::views
