/*
 * Checks the English lines on how a backup stands and when the next one comes. Each test builds a
 * table that pairs the text a Words function returned with the sentence expected, and one loop
 * compares the two. The functions run while the table is being built, so the loop sees finished
 * strings and not the arguments behind them.
 */
#include "OrreryCore/texts/WordsFooter.h"

#include "OrreryCore/texts/WordsDates.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Words = orrery::Words;
using larkspur::Date;
using orrery::Calendar;
using orrery::ResumeCounts;
using orrery::Schedule;
using orrery::StopReason;
using orrery::RunPolicy::Wait;

namespace {

// Rows are filled by position, the returned text first. Swapped strings would still compare equal,
// but a failure would then name the wrong one as the expected text.
struct FooterCase {
    std::string text;
    std::string english;
};

// A fixed zone, so that the expected dates and hours don't move with the zone of the machine that
// runs the tests.
const Calendar footerCalendar{.timeZone = "UTC"};

TEST(WordsFooter, StatusLinesPickTheirKeys) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN time left reads like no time at all, while 300 seconds give 5 minutes. notEnoughRoom
    // takes the bytes needed and then the bytes free: 3'000'000'000 and 0 read as 3 GB and 0 KB.
    // footStop takes done before total, and its lines for missing room and a damaged catalog leave
    // both out.
    const std::vector<FooterCase> cases = {
        {Words::footNeedsDrive(false), "Needs a drive"},
        {Words::footNeedsDrive(true), "Needs another drive"},
        // A full stop closes the line only after a time left.
        {Words::footProgress(42, std::nullopt, false), "42% copied"},
        {Words::footProgress(42, nan, true), "Continuing your backup. 42% copied"},
        {Words::footProgress(42, 300, true), "Continuing your backup. 42% copied. About 5 minutes left."},
        {Words::footProgress(42, 30, false), "42% copied. Under a minute left."},
        {Words::footWaitingNetwork(42), "42% copied. Waiting for the network to come back."},
        {Words::footStop(StopReason::notEnoughRoom(3'000'000'000, 0), 4, 9, "Photos Disk"),
         "Needs 3 GB. Photos Disk has 0 KB free."},
        {Words::footStop(StopReason::failed("no such file"), 4, 9, "Photos Disk"), "The backup stopped at 4 of 9."},
        {Words::footStop(StopReason::driveFull(), 4, 9, "Photos Disk"), "Photos Disk is full. Stopped at 4 of 9."},
        {Words::footStop(StopReason::offline(), 4, 9, "Photos Disk"),
         "Your computer stayed offline. Stopped at 4 of 9."},
        {Words::footStop(StopReason::ejected(), 4, 9, "Photos Disk"), "Stopped for Eject at 4 of 9."},
        {Words::footStop(StopReason::catalogDamaged(), 4, 9, "Photos Disk"),
         "Orrery can't read its record of this backup. Choose the folder again."},
        {Words::footStop(StopReason::user(), 4, 9, "Photos Disk"), "Stopped at 4 of 9. Back Up Now carries on."},
        {Words::footStop(StopReason::driveLeft(), 4, 9, "Photos Disk"),
         "Stopped at 4 of 9. Back Up Now carries on."},
        {Words::footPlugIn("Photos Disk", std::nullopt), "Plug in Photos Disk to back up"},
        {Words::footPlugIn("Photos Disk", ResumeCounts{.done = 4, .total = 9}),
         "Plug in Photos Disk to carry on from 4 of 9"},
    };
    for (const FooterCase& c : cases) EXPECT_EQ(c.text, c.english);
}

TEST(WordsFooter, NextBackupLinesAndTicksPickTheirKeys) {
    // Taken from hourLabel and not spelled out, because the space before the day period varies
    // with ICU. The rows below therefore test the words around the hour.
    const std::string two = Words::hourLabel(2, footerCalendar, "en_US");
    // The number counts seconds from the start of 2001 in UTC, not from 1970 as Date::fromUnix
    // does.
    const Date june8{802612800};  // 2026-06-08 12:00 UTC, a Monday
    // Only the repeat and its day differ between the schedules. A weekday of 1 is Sunday, so 2 is
    // Monday. Callers fill both day fields, though the weekly texts read the weekday and the
    // monthly ones the day of the month.
    const auto timed = [](Schedule::Repeat repeats, int64_t weekday, int64_t day) {
        return Schedule{.nightly = true, .hour = 2, .repeats = repeats, .weekday = weekday, .day = day};
    };
    const Schedule hourly = timed(Schedule::Repeat::hourly, 1, 1);
    const Schedule daily = timed(Schedule::Repeat::daily, 1, 1);
    const Schedule weekly = timed(Schedule::Repeat::weekly, 2, 1);
    const Schedule monthly = timed(Schedule::Repeat::monthly, 1, 15);
    // A date passed in wins over the schedule's own day: the monthly schedule is for day 15, yet
    // june8 gives "Monday, Jun 8". Without a date the line falls back on the weekday's name or the
    // bare 15. nextTicksWait takes access first and the drive second, and with neither flag set it
    // still returns the drive sentence.
    const std::vector<FooterCase> cases = {
        {Words::nextConnect("Photos Disk"), "When Photos Disk connects"},
        {Words::nextConnect(std::nullopt), "When your drive connects"},
        {Words::nextTickConnect("Photos Disk"), "Each time Photos Disk connects"},
        {Words::nextTickConnect(std::nullopt), "Each time your drive connects"},
        {Words::nextTimed(hourly, june8, footerCalendar, "en_US"), "Within the hour"},
        {Words::nextTimed(daily, june8, footerCalendar, "en_US"), "Tonight after " + two},
        {Words::nextTimed(weekly, june8, footerCalendar, "en_US"), "Monday, Jun 8 after " + two},
        {Words::nextTimed(weekly, std::nullopt, footerCalendar, "en_US"), "Monday after " + two},
        // A weekday out of range is held to the week.
        {Words::nextTimed(timed(Schedule::Repeat::weekly, 0, 1), std::nullopt, footerCalendar, "en_US"), "Sunday after " + two},
        {Words::nextTimed(monthly, std::nullopt, footerCalendar, "en_US"), "15 after " + two},
        {Words::nextTimed(monthly, june8, footerCalendar, "en_US"), "Monday, Jun 8 after " + two},
        {Words::nextTick(hourly, footerCalendar, "en_US"), "Every hour"},
        {Words::nextTick(daily, footerCalendar, "en_US"), "Every night after " + two},
        {Words::nextTick(weekly, footerCalendar, "en_US"), "Every Monday after " + two},
        {Words::nextTick(monthly, footerCalendar, "en_US"), "On day 15 of each month after " + two},
        {Words::nextNightly(2, footerCalendar, "en_US"), "Tonight after " + two},
        {Words::nextTickNightly(2, footerCalendar, "en_US"), "Every night after " + two},
        {Words::nextTicksWait(true, true), "Tick these once you allow access and choose a drive."},
        {Words::nextTicksWait(true, false), "Tick these once you allow access."},
        {Words::nextTicksWait(false, true), "Tick these once you choose a drive."},
        {Words::nextTicksWait(false, false), "Tick these once you choose a drive."},
        // Only Power Saver has words of its own; every other wait is for power.
        {Words::nextWaits(Wait::lowPower), "Waits until Power Saver is off"},
        {Words::nextWaits(Wait::battery), "Waits until your computer is plugged in"},
        {Words::nextWaits(Wait::off), "Waits until your computer is plugged in"},
        {Words::nextWaits(Wait::notYet), "Waits until your computer is plugged in"},
    };
    for (const FooterCase& c : cases) EXPECT_EQ(c.text, c.english);
}

}  // namespace
