#include "OrreryCore/model/Calendar.h"
#include "OrreryCore/tests/WallClock.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orrery;
using larkspur::utc;
using larkspur::wallClock;

namespace {

const Calendar utcCalendar{.timeZone = "UTC"};
const Calendar newYork{.timeZone = "America/New_York"};
const Calendar kolkata{.timeZone = "Asia/Kolkata"};
constexpr int ist = 330;  // India's offset: five and a half hours
// New York in 2026: clocks go forward on 8 March at 02:00 (07:00 UTC) and back on
// 1 November at 02:00 EDT (06:00 UTC), so 01:00-02:00 is shown twice that night.

TEST(CalendarArithmetic, StartOfHourSubtractsTheLocalMinutes) {
    // A half-hour zone: the hour starts at :30 UTC; the fraction of a second goes too.
    EXPECT_EQ(kolkata.startOfHour(wallClock(2026, 6, 10, 10, 35, ist, 12.75)), wallClock(2026, 6, 10, 10, 0, ist));
    EXPECT_EQ(utcCalendar.startOfHour(utc(2026, 6, 10, 23, 59)), utc(2026, 6, 10, 23, 0));
    // Each occurrence of a repeated hour keeps its own start.
    EXPECT_EQ(newYork.startOfHour(utc(2026, 11, 1, 5, 30)), utc(2026, 11, 1, 5, 0));
    EXPECT_EQ(newYork.startOfHour(utc(2026, 11, 1, 6, 30)), utc(2026, 11, 1, 6, 0));
}

TEST(CalendarArithmetic, AddingDaysKeepsTheWallClockAndCarries) {
    EXPECT_EQ(kolkata.addingDays(wallClock(2026, 12, 31, 10, 0, ist), 1), wallClock(2027, 1, 1, 10, 0, ist));
    EXPECT_EQ(utcCalendar.addingDays(utc(2028, 3, 1, 8, 0), -1), utc(2028, 2, 29, 8, 0));
    EXPECT_EQ(utcCalendar.addingDays(utc(2026, 6, 10, 8, 0), -62), utc(2026, 4, 9, 8, 0));
    // Across the spring change the day is 23 hours long.
    EXPECT_EQ(newYork.addingDays(utc(2026, 3, 7, 17, 0), 1), utc(2026, 3, 8, 16, 0));
}

TEST(CalendarArithmetic, AtHourFollowsTheWallTimePolicies) {
    EXPECT_EQ(kolkata.atHour(wallClock(2026, 6, 10, 23, 50, ist), 2), wallClock(2026, 6, 10, 2, 0, ist));
    // 02:00 does not exist on 8 March: the first moment after the gap, 03:00 EDT.
    EXPECT_EQ(newYork.atHour(utc(2026, 3, 8, 16, 0), 2), utc(2026, 3, 8, 7, 0));
    // 01:00 happens twice on 1 November: the first, in EDT.
    EXPECT_EQ(newYork.atHour(utc(2026, 11, 1, 16, 0), 1), utc(2026, 11, 1, 5, 0));
    for (int64_t hour : {int64_t{24}, int64_t{-1}, int64_t{1} << 40, std::numeric_limits<int64_t>::min()})
        EXPECT_EQ(utcCalendar.atHour(utc(2026, 6, 10, 0, 0), hour), std::nullopt) << hour;
}

TEST(CalendarArithmetic, WeekdayAndDayOfMonthAreLocal) {
    // 18:45 UTC on Tuesday 9 June 2026 is already Wednesday the 10th in India.
    Date moment = utc(2026, 6, 9, 18, 45);
    EXPECT_EQ(utcCalendar.weekday(moment), 3);
    EXPECT_EQ(utcCalendar.dayOfMonth(moment), 9);
    EXPECT_EQ(kolkata.weekday(moment), 4);
    EXPECT_EQ(kolkata.dayOfMonth(moment), 10);
    EXPECT_EQ(newYork.weekday(utc(2026, 6, 7, 3, 0)), 7);  // Saturday evening in New York
}

TEST(CalendarArithmetic, NextMatch) {
    struct Row {
        const char* name;
        Calendar calendar;
        Date after;
        Calendar::Match match;
        std::optional<Date> expected;
    };
    const Row rows[] = {
        {"next full hour in a half-hour zone", kolkata, wallClock(2026, 6, 10, 10, 35, ist), {},
         wallClock(2026, 6, 10, 11, 0, ist)},
        {"strictly after a match", utcCalendar, utc(2026, 6, 10, 11, 0), {}, utc(2026, 6, 10, 12, 0)},
        {"hourly from the first 01:30 skips the repeated 01:00", newYork, utc(2026, 11, 1, 5, 30), {},
         utc(2026, 11, 1, 7, 0)},
        {"hourly from the second 01:30", newYork, utc(2026, 11, 1, 6, 30), {}, utc(2026, 11, 1, 7, 0)},
        {"an hour in the spring gap", newYork, utc(2026, 3, 8, 6, 30), {.hour = 2}, utc(2026, 3, 8, 7, 0)},
        {"hour passed today: tomorrow", utcCalendar, utc(2026, 6, 10, 2, 0), {.hour = 2}, utc(2026, 6, 11, 2, 0)},
        {"weekday", kolkata, wallClock(2026, 6, 10, 16, 0, ist), {.hour = 15, .weekday = 4},
         wallClock(2026, 6, 17, 15, 0, ist)},
        {"day of the month across a year", utcCalendar, utc(2026, 12, 29, 0, 0), {.hour = 3, .day = 28},
         utc(2027, 1, 28, 3, 0)},
        {"day 31 skips short months", utcCalendar, utc(2026, 4, 1, 0, 0), {.hour = 0, .day = 31},
         utc(2026, 5, 31, 0, 0)},
        {"weekday 9", utcCalendar, utc(2026, 6, 10, 0, 0), {.weekday = 9}, std::nullopt},
        {"day 32", utcCalendar, utc(2026, 6, 10, 0, 0), {.day = 32}, std::nullopt},
        {"hour 24", utcCalendar, utc(2026, 6, 10, 0, 0), {.hour = 24}, std::nullopt},
        {"minute 60", utcCalendar, utc(2026, 6, 10, 0, 0), {.minute = 60}, std::nullopt},
        {"no date far beyond the calendar", utcCalendar, larkspur::Date{1e18}, {}, std::nullopt},
        {"no date for a moment that is not a number", utcCalendar,
         larkspur::Date{std::numeric_limits<double>::quiet_NaN()}, {}, std::nullopt},
    };
    for (const Row& row : rows) EXPECT_EQ(row.calendar.nextMatch(row.after, row.match), row.expected) << row.name;
}

TEST(CalendarArithmetic, MomentsBeyondTheCalendarGiveNoDate) {
    larkspur::Date far{1e18};
    EXPECT_EQ(utcCalendar.startOfHour(far), std::nullopt);
    EXPECT_EQ(utcCalendar.weekday(far), std::nullopt);
    EXPECT_EQ(utcCalendar.atHour(far, 2), std::nullopt);
    EXPECT_EQ(utcCalendar.addingDays(utc(2026, 6, 10, 0, 0), std::numeric_limits<int64_t>::max()), std::nullopt);
    EXPECT_EQ(utcCalendar.addingDays(utc(2026, 6, 10, 0, 0), int64_t{1} << 31), std::nullopt);
}

}  // namespace
