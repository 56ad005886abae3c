#include "OrreryCore/texts/WordsDates.h"

#include <gtest/gtest.h>

#include <string>

namespace Words = orrery::Words;
using larkspur::Date;
using orrery::Calendar;

namespace {

const Calendar datesCalendar{.timeZone = "UTC"};
const Calendar tokyo{.timeZone = "Asia/Tokyo"};

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(WordsDates, HourLabelsInTheShortTimeStyle) {
    const std::string two = Words::hourLabel(2, datesCalendar, "en_US");
    // ICU puts a narrow no-break space before the day period: the fields are what count.
    EXPECT_TRUE(holds(two, "2:00")) << two;
    EXPECT_TRUE(holds(two, "AM")) << two;
    EXPECT_TRUE(holds(Words::hourLabel(14, datesCalendar, "en_US"), "PM"));
    EXPECT_EQ(Words::hourLabel(14, datesCalendar, "de_DE"), "14:00");
    // The hour is a wall time in the calendar's own zone.
    EXPECT_EQ(Words::hourLabel(9, tokyo, "de_DE"), "09:00");
    EXPECT_EQ(Words::hourLabel(25, datesCalendar, "en_US"), "25:00");
    EXPECT_EQ(Words::hourLabel(-1, datesCalendar, "en_US"), "-1:00");
}

TEST(WordsDates, WeekdayNamesAreBoundedToTheWeek) {
    EXPECT_EQ(Words::weekdayName(1, "en_US"), "Sunday");
    EXPECT_EQ(Words::weekdayName(0, "en_US"), "Sunday");
    EXPECT_EQ(Words::weekdayName(-40, "en_US"), "Sunday");
    EXPECT_EQ(Words::weekdayName(7, "en_US"), "Saturday");
    EXPECT_EQ(Words::weekdayName(9, "en_US"), "Saturday");
    EXPECT_EQ(Words::weekdayName(2, "de_DE"), "Montag");
}

TEST(WordsDates, DayLabelsAndShortDates) {
    const Date june8{802612800};            // 2026-06-08 12:00 UTC, a Monday
    const Date newYearsEve{788875200};      // 2025-12-31 12:00 UTC
    const Date newYearsDay{788961600};      // 2026-01-01 12:00 UTC
    EXPECT_EQ(Words::dayLabel(june8, datesCalendar, "en_US"), "Monday, Jun 8");
    EXPECT_EQ(Words::shortDate(june8, newYearsDay, datesCalendar, "en_US"), "Jun 8");
    EXPECT_EQ(Words::shortDate(newYearsEve, newYearsDay, datesCalendar, "en_US"), "Dec 31, 2025");
    // In Tokyo the last day of the year is already the first of the next.
    EXPECT_EQ(Words::shortDate(newYearsEve.adding(13 * 3600), newYearsDay, tokyo, "en_US"), "Jan 1");
}

TEST(WordsDates, AbbreviatedDatesAndShortTimesStandAlone) {
    const Date evening{788904000};  // 2025-12-31 20:00 UTC
    EXPECT_EQ(Words::abbreviatedDate(evening, datesCalendar, "en_US"), "Dec 31, 2025");
    EXPECT_EQ(Words::abbreviatedDate(evening, datesCalendar, "de_DE"), "31.12.2025");
    // In Tokyo it is already the morning of the next year.
    EXPECT_EQ(Words::abbreviatedDate(evening, tokyo, "en_US"), "Jan 1, 2026");
    EXPECT_EQ(Words::shortTime(evening, tokyo, "de_DE"), "05:00");
    const std::string time = Words::shortTime(evening, datesCalendar, "en_US");
    EXPECT_TRUE(holds(time, "8:00")) << time;
    EXPECT_TRUE(holds(time, "PM")) << time;
    EXPECT_FALSE(holds(time, "Dec")) << time;
}

}  // namespace
