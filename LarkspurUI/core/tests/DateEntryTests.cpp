/*
 * Checks the model behind a segmented date and time field. A layout is first derived from locale
 * patterns: which parts appear, in what order, and what stands between them. The entry then shows
 * a date and takes digits, steps and selection changes. Digits are held as pending until the
 * segment can take no more or is left, and a change comes back as a full set of fields, while
 * nullopt means that nothing changed.
 */
#include "LarkspurUI/core/DateEntry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace larkspur::ui {
namespace {

using enum DatePart;

TEST(DateLayout, FollowsTheShortPatternsOrderAndSeparators) {
    const struct {
        const char* pattern;
        std::vector<DatePart> parts;
        std::vector<std::string> separators;
    } cases[] = {
        {"M/d/yy", {month, day, year}, {"/", "/"}},
        {"dd.MM.yyyy", {day, month, year}, {".", "."}},
        {"yyyy-MM-dd", {year, month, day}, {"-", "-"}},
        {"d. M. yyyy", {day, month, year}, {". ", ". "}},
        {"yyyy'年'M'月'd'日'", {year, month, day}, {"年", "月"}},
        {"ddd dd/MM/yyyy", {day, month, year}, {"/", "/"}},  // the weekday name is left out
        {"MM/yy", {day, month, year}, {"/", "/"}},           // no day: the fallback
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // With the last argument false the time pattern plays no part, so an empty one will do.
        const DateLayout layout = dateLayout(c.pattern, "", false);
        EXPECT_EQ(layout.parts, c.parts);
        EXPECT_EQ(layout.separators, c.separators);
    }
    EXPECT_TRUE(dateLayout("dd/MM/yyyy", "", false).padDay);
    EXPECT_FALSE(dateLayout("M/d/yy", "", false).padMonth);
}

TEST(DateLayout, TimeAddsHourAndMinuteWithTheTimePatternsSeparator) {
    EXPECT_EQ(dateLayout("M/d/yy", "h:mm AP", false).parts.size(), 3u);
    const DateLayout withTime = dateLayout("M/d/yy", "h:mm AP", true);
    EXPECT_EQ(withTime.parts, (std::vector{month, day, year, hour, minute}));
    EXPECT_EQ(withTime.separators, (std::vector<std::string>{"/", "/", " ", ":"}));
    EXPECT_EQ(dateLayout("dd.MM.yy", "HH.mm", true).separators.back(), ".");
    // An empty time pattern has no separator to borrow, so a colon is used.
    EXPECT_EQ(dateLayout("dd.MM.yy", "", true).separators.back(), ":");
}

class DateEntryTest : public testing::Test {
protected:
    // Day, month, year, hour, minute.
    DateEntry entry{dateLayout("dd/MM/yyyy", "HH:mm", true)};
    // Second and millisecond have no segment in this layout. They are not zero here, so a result
    // that lost them would fail the comparison.
    const DateFields start{.year = 2026, .month = 3, .day = 14, .hour = 9, .minute = 30, .second = 12, .millisecond = 5};

    // Showing a date leaves the first segment selected, so a test's first digits go to the day.
    void SetUp() override { entry.show(start); }
    std::string texts() const {
        std::string all;
        // The bar follows the first four of the five parts, which keeps a pending "2" distinct
        // from a padded "02".
        for (int i = 0; i < int(entry.layout().parts.size()); ++i) all += entry.text(i) + (i < 4 ? "|" : "");
        return all;
    }
};

TEST_F(DateEntryTest, TypedDigitsStayPendingUntilTheSegmentIsCompleteThenMoveOn) {
    EXPECT_EQ(texts(), "14|03|2026|09|30");
    EXPECT_EQ(entry.digit(2), std::nullopt);  // 2 could still become 2x
    EXPECT_TRUE(entry.pending());
    EXPECT_EQ(texts(), "2|03|2026|09|30");
    const auto changed = entry.digit(7);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->day, 27);
    EXPECT_EQ(entry.selected(), 1);
    // A month digit that cannot take another completes at once.
    EXPECT_EQ(entry.digit(4)->month, 4);
    EXPECT_EQ(entry.selected(), 2);
    // The year waits for four digits; seconds and milliseconds are carried.
    for (int d : {2, 0, 2}) EXPECT_EQ(entry.digit(d), std::nullopt);
    const auto year = entry.digit(8);
    ASSERT_TRUE(year);
    EXPECT_EQ(*year, (DateFields{.year = 2028, .month = 4, .day = 27, .hour = 9, .minute = 30, .second = 12, .millisecond = 5}));
    EXPECT_EQ(entry.selected(), 3);
}

TEST_F(DateEntryTest, LeavingASegmentSettlesItsEntryWithinTheMonthsDays) {
    entry.select(1);
    entry.digit(2);  // February
    entry.select(0);
    EXPECT_EQ(entry.shown().month, 2);
    entry.digit(3);
    // The 3 was still waiting for a second digit, so settling is what turns it into a day.
    const auto changed = entry.settle();  // day 3
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->day, 3);
    entry.digit(3);
    // 31 is brought down to 28 because the year shown is 2026, which is not a leap year.
    EXPECT_EQ(entry.digit(1)->day, 28);  // 31 February is its last day
    // Typing the value already shown changes nothing.
    entry.select(2);
    for (int d : {2, 0, 2}) entry.digit(d);
    // Both an unfinished entry and an unchanged value return nullopt. The check on pending below
    // tells them apart: the fourth digit did complete the year.
    EXPECT_EQ(entry.digit(6), std::nullopt);
    EXPECT_FALSE(entry.pending());
}

TEST_F(DateEntryTest, StepsWrapWithinTheSegmentAndTheYearStopsAtItsEnds) {
    const struct {
        const char* name;
        DateFields from;
        DatePart part;
        int delta;
        DateFields to;
    } cases[] = {
        {"day past the month's end", {.year = 2024, .month = 2, .day = 29}, day, 1, {.year = 2024, .month = 2, .day = 1}},
        {"day below 1", {.year = 2025, .month = 4, .day = 1}, day, -1, {.year = 2025, .month = 4, .day = 30}},
        {"month past December", {.year = 2025, .month = 12, .day = 31}, month, 1, {.year = 2025, .month = 1, .day = 31}},
        {"month into a shorter one", {.year = 2025, .month = 1, .day = 31}, month, 1, {.year = 2025, .month = 2, .day = 28}},
        {"minute below 0", {.minute = 0}, minute, -1, {.minute = 59}},
        {"hour past 23", {.hour = 23}, hour, 1, {.hour = 0}},
        {"year at 9999", {.year = 9999}, year, 1, {.year = 9999}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        entry.show(c.from);
        // The segment is found by its part, so the cases do not depend on where the layout puts
        // it.
        entry.select(int(std::ranges::find(entry.layout().parts, c.part) - entry.layout().parts.begin()));
        entry.step(c.delta);
        // All fields are compared, which shows that a wrap carries nothing over: 29 February 2024
        // plus one day is 1 February, not 1 March, and December plus one month stays in 2025.
        EXPECT_EQ(entry.shown(), c.to);
    }
}

TEST_F(DateEntryTest, NothingBeforeTheEarliestDateCanBeEntered) {
    const DateFields earliest{.year = 2026, .month = 3, .day = 10, .hour = 8};
    entry.setEarliest(earliest);
    // Typed: a day before the earliest gives the earliest date itself.
    entry.digit(0);
    // 5 March lies before 10 March, so the whole earliest value replaces the entry: the hour
    // becomes 8 although 9:30 was shown.
    EXPECT_EQ(*entry.digit(5), earliest);
    // Stepped down from it: refused.
    entry.select(0);
    EXPECT_EQ(entry.step(-1), std::nullopt);
    entry.select(2);
    // One year down would be 10 March 2025, which is also too early, and a refused step leaves the
    // shown date alone.
    EXPECT_EQ(entry.step(-1), std::nullopt);
    EXPECT_EQ(entry.shown(), earliest);
    // Later dates go through.
    EXPECT_EQ(entry.step(1)->year, 2027);
}

TEST_F(DateEntryTest, ShowingADateDropsThePendingEntry) {
    entry.digit(1);
    entry.show({.year = 2030});
    EXPECT_FALSE(entry.pending());
    EXPECT_EQ(entry.settle(), std::nullopt);
    // The dropped entry would read "1" without padding; "01" is the day of the new date.
    EXPECT_EQ(entry.text(0), "01");
}

}  // namespace
}  // namespace larkspur::ui
