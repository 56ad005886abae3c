/*
 * Checks when a scheduled backup was last due and when it runs next, along with the limits, date
 * components and JSON form of the settings. The due-time rows are written once as wall-clock times
 * and turned into instants for three zones. Clock changes need exact UTC instants and have a table
 * of their own. In both tables nextRun takes the previous run and now, and answers with now itself
 * when a run is due.
 */
#include "LarkspurKit/Json.h"
#include "OrreryCore/run/Schedule.h"
#include "OrreryCore/tests/WallClock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orrery;
using larkspur::utc;
using Repeat = Schedule::Repeat;

namespace {

// A wall-clock time in June 2026 (a month without a clock change in any of the zones);
// Wednesday 10 June is "today".
struct Local {
    unsigned month = 6;
    unsigned day = 10;
    int hour = 0;
    int minute = 0;
};

constexpr Local at(int hour, int minute) { return Local{.hour = hour, .minute = minute}; }
constexpr Local on(unsigned month, unsigned day, int hour, int minute = 0) { return Local{month, day, hour, minute}; }

struct Zone {
    const char* name;
    // The offset is fixed, so the rows' dates have to lie in New York's summer time: those in May
    // do, but a February one would come out an hour off. Kolkata's 330 puts 10:00 at 04:30 UTC, so
    // hourly runs must follow the local hour.
    int offsetMinutes;  // in June
};
const Zone zones[] = {{"UTC", 0}, {"America/New_York", -240}, {"Asia/Kolkata", 330}};

Schedule timed(Repeat repeats, int64_t hour, int64_t weekday = 1, int64_t day = 1) {
    return Schedule{.nightly = true, .hour = hour, .repeats = repeats, .weekday = weekday, .day = day};
}

// What a row expects of nextRun.
enum class Next { none, now, at };

// lastDue and next are expected separately: a schedule that is switched off still has a last due
// time but no next run.
struct Row {
    const char* name;
    Schedule schedule;
    std::optional<Local> last;
    Local now;
    std::optional<Local> lastDue;
    Next next;
    // Read only when next is Next::at; other rows leave it at its default.
    Local nextAt{};
};

// Weekdays count from 1 for Sunday, so Wednesday is 4. In the third row a weekly run at 15:00
// today is not yet due at 10:00, so the last one due was 3 June at 15:00. Hourly rows carry hour
// 99 to show that the hour is ignored there, while for the other repeats 24, -1 or 2^40 leaves no
// due time.
const std::vector<Row> rows = {
    {"daily before its hour: yesterday's is the last due", timed(Repeat::daily, 2), on(6, 9, 2, 30), at(1, 30),
     on(6, 9, 2), Next::at, at(2, 0)},
    {"daily exactly at its hour: today's counts", timed(Repeat::daily, 2), on(6, 9, 2, 30), at(2, 0), at(2, 0),
     Next::now},
    {"weekly on today's weekday, later hour: a week back", timed(Repeat::weekly, 15, 4), on(6, 3, 16),
     at(10, 0), on(6, 3, 15), Next::at, at(15, 0)},
    {"weekly on another weekday", timed(Repeat::weekly, 2, 2), on(6, 8, 2), at(10, 0), on(6, 8, 2), Next::at,
     on(6, 15, 2)},
    {"monthly day 28 before the 28th: last month's", timed(Repeat::monthly, 2, 1, 28), on(5, 28, 3), at(10, 0),
     on(5, 28, 2), Next::at, on(6, 28, 2)},
    {"monthly missed: due now", timed(Repeat::monthly, 2, 1, 28), on(5, 27, 3), at(10, 0), on(5, 28, 2),
     Next::now},
    {"hourly, last after the hour began: not due", timed(Repeat::hourly, 99), at(10, 10), at(10, 35), at(10, 0),
     Next::at, at(11, 0)},
    {"hourly, last before the hour began: due", timed(Repeat::hourly, 99), at(9, 59), at(10, 35), at(10, 0),
     Next::now},
    {"never backed up: due", timed(Repeat::daily, 2), std::nullopt, at(10, 0), at(2, 0), Next::now},
    {"last later than now (the clock went back): due", timed(Repeat::daily, 2), at(11, 0), at(10, 0), at(2, 0),
     Next::now},
    {"timed schedule off", Schedule{.onConnect = true, .nightly = false, .hour = 2}, std::nullopt, at(10, 0),
     at(2, 0), Next::none},
    {"hour 24", timed(Repeat::daily, 24), std::nullopt, at(10, 0), std::nullopt, Next::none},
    {"hour -1", timed(Repeat::weekly, -1, 4), std::nullopt, at(10, 0), std::nullopt, Next::none},
    {"hour 2^40", timed(Repeat::monthly, int64_t{1} << 40, 1, 10), on(5, 1, 0), at(10, 0), std::nullopt,
     Next::none},
};

TEST(Schedule, DueTimesInEachZone) {
    for (const Zone& zone : zones) {
        Calendar calendar{.timeZone = zone.name};
        auto date = [&](Local local) {
            return larkspur::wallClock(2026, local.month, local.day, local.hour, local.minute, zone.offsetMinutes);
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(zone.name) + ": " + row.name);
            Date now = date(row.now);
            std::optional<Date> last = row.last ? std::optional(date(*row.last)) : std::nullopt;
            EXPECT_EQ(row.schedule.lastDue(now, calendar), row.lastDue ? std::optional(date(*row.lastDue)) : std::nullopt);
            // Next::now expects now itself, not the missed due time: where 28 May 02:00 was
            // missed, the answer is 10 June 10:00.
            std::optional<Date> next = row.next == Next::now  ? std::optional(now)
                                       : row.next == Next::at ? std::optional(date(row.nextAt))
                                                              : std::nullopt;
            EXPECT_EQ(row.schedule.nextRun(last, now, calendar), next);
            EXPECT_EQ(row.schedule.isDue(last, now, calendar), row.next == Next::now);
        }
    }
}

// New York's clock changes of 2026: forward on 8 March at 02:00 EST (07:00 UTC), back
// on 1 November at 02:00 EDT (06:00 UTC), when 01:00-02:00 is shown twice.
TEST(Schedule, DaylightSavingChangesInNewYork) {
    const Calendar newYork{.timeZone = "America/New_York"};
    struct DstRow {
        const char* name;
        Schedule schedule;
        Date last;
        Date now;
        std::optional<Date> lastDue;
        std::optional<Date> next;
    };
    // The first row's now is 10:00 EDT and the run of 03:00 EDT has been missed, so it is due. The
    // last row shows why instants are compared and not clock faces: the previous run at 05:50 UTC
    // read 01:50 and now reads 01:30, yet the repeated hour began at 06:00 UTC, after that run, so
    // another is due.
    const DstRow dstRows[] = {
        {"daily 02:00 in the gap falls due at 03:00 EDT", timed(Repeat::daily, 2), utc(2026, 3, 7, 8, 0),
         utc(2026, 3, 8, 14, 0), utc(2026, 3, 8, 7, 0), utc(2026, 3, 8, 14, 0)},
        {"before the gap the next run is 03:00 EDT", timed(Repeat::daily, 2), utc(2026, 3, 7, 8, 0),
         utc(2026, 3, 8, 6, 30), utc(2026, 3, 7, 7, 0), utc(2026, 3, 8, 7, 0)},
        {"daily 01:00 on the fall-back day is the first 01:00", timed(Repeat::daily, 1), utc(2026, 11, 1, 5, 10),
         utc(2026, 11, 1, 6, 30), utc(2026, 11, 1, 5, 0), utc(2026, 11, 2, 6, 0)},
        {"hourly in the first 01:00 hour", timed(Repeat::hourly, 0), utc(2026, 11, 1, 5, 10),
         utc(2026, 11, 1, 5, 30), utc(2026, 11, 1, 5, 0), utc(2026, 11, 1, 7, 0)},
        {"hourly in the repeated 01:00 hour, run during it", timed(Repeat::hourly, 0), utc(2026, 11, 1, 6, 10),
         utc(2026, 11, 1, 6, 30), utc(2026, 11, 1, 6, 0), utc(2026, 11, 1, 7, 0)},
        {"hourly in the repeated 01:00 hour, last run in the first", timed(Repeat::hourly, 0),
         utc(2026, 11, 1, 5, 50), utc(2026, 11, 1, 6, 30), utc(2026, 11, 1, 6, 0), utc(2026, 11, 1, 6, 30)},
    };
    for (const DstRow& row : dstRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.schedule.lastDue(row.now, newYork), row.lastDue);
        EXPECT_EQ(row.schedule.nextRun(row.last, row.now, newYork), row.next);
    }
}

TEST(Schedule, MakeLimitsWeekdayAndDayOnly) {
    // Zero lies below both ranges and is raised to 1, whereas hour -5 is kept; lastDue and nextRun
    // give nothing for such an hour when the repeat uses it.
    Schedule low = Schedule::make(true, false, -5, Repeat::weekly, 0, 0);
    EXPECT_EQ(low, (Schedule{.onConnect = true, .nightly = false, .hour = -5, .repeats = Repeat::weekly,
                             .weekday = 1, .day = 1}));
    // Weekday stops at 7 and day at 28, the last day that every month has, so a monthly run is not
    // skipped in February.
    Schedule high = Schedule::make(false, true, 40, Repeat::monthly, 9, 31);
    EXPECT_EQ(high.weekday, 7);
    EXPECT_EQ(high.day, 28);
    EXPECT_EQ(high.hour, 40);
    EXPECT_TRUE(low.isOn());
    EXPECT_TRUE(high.isOn());
    EXPECT_FALSE(Schedule{}.isOn());
}

TEST(Schedule, Components) {
    // Hour, weekday and day are the same in these calls, so the comparison shows which of them a
    // repeat uses.
    EXPECT_EQ(timed(Repeat::hourly, 5, 3, 9).components(), (Calendar::Match{.minute = 0, .second = 0}));
    EXPECT_EQ(timed(Repeat::daily, 5, 3, 9).components(), (Calendar::Match{.hour = 5}));
    EXPECT_EQ(timed(Repeat::weekly, 5, 3, 9).components(), (Calendar::Match{.hour = 5, .weekday = 3}));
    EXPECT_EQ(timed(Repeat::monthly, 5, 3, 9).components(), (Calendar::Match{.hour = 5, .day = 9}));
}

TEST(Schedule, RepeatRawValues) {
    std::vector<std::string_view> names;
    for (Repeat repeat : Schedule::allCases) {
        names.push_back(rawValue(repeat));
        EXPECT_EQ(scheduleRepeat(rawValue(repeat)), repeat);
    }
    EXPECT_EQ(names, (std::vector<std::string_view>{"hourly", "daily", "weekly", "monthly"}));
    EXPECT_EQ(scheduleRepeat("Daily"), std::nullopt);
    EXPECT_EQ(scheduleRepeat("yearly"), std::nullopt);
}

TEST(Schedule, EncodesEveryKeyInOrder) {
    Schedule schedule{.onConnect = true, .nightly = false, .hour = 23, .repeats = Repeat::weekly, .weekday = 6, .day = 3};
    // Comparing text and not a parsed value is what pins the order of the keys.
    std::string text = larkspur::json::dump(larkspur::json::encode(schedule));
    EXPECT_EQ(text, R"({"onConnect":true,"nightly":false,"hour":23,"repeats":"weekly","weekday":6,"day":3})");
    EXPECT_EQ(larkspur::json::decodeText<Schedule>(text), schedule);
}

TEST(Schedule, DecodesLeniently) {
    struct Readable {
        const char* text;
        Schedule expected;
    };
    // These are the values that absent or null optional keys fall back to; onConnect, nightly and
    // hour have no fallback.
    const Schedule base{.onConnect = false, .nightly = true, .hour = 2, .repeats = Repeat::daily, .weekday = 1, .day = 1};
    auto with = [&](auto change) {
        Schedule schedule = base;
        change(schedule);
        return schedule;
    };
    // An unknown or mistyped repeats becomes daily, and numbers out of range are limited as in
    // make: day 40 to 28, day 0 to 1, weekday 9 to 7. Hour 25 passes through unchanged, and the
    // unknown key extra is ignored.
    const Readable readable[] = {
        {R"({"onConnect":false,"nightly":true,"hour":2})", base},
        {R"({"onConnect":false,"nightly":true,"hour":2,"repeats":null,"weekday":null,"day":null})", base},
        {R"({"onConnect":false,"nightly":true,"hour":2,"repeats":"fortnightly"})", base},
        {R"({"onConnect":false,"nightly":true,"hour":2,"repeats":3})", base},
        {R"({"onConnect":false,"nightly":true,"hour":2,"repeats":"monthly","day":40})",
         with([](Schedule& s) { s.repeats = Repeat::monthly; s.day = 28; })},
        {R"({"onConnect":false,"nightly":true,"hour":2,"day":0})", base},
        {R"({"onConnect":false,"nightly":true,"hour":2,"repeats":"weekly","weekday":9})",
         with([](Schedule& s) { s.repeats = Repeat::weekly; s.weekday = 7; })},
        {R"({"onConnect":true,"nightly":true,"hour":25,"extra":{}})",
         with([](Schedule& s) { s.onConnect = true; s.hour = 25; })},
    };
    for (const Readable& row : readable) EXPECT_EQ(larkspur::json::decodeText<Schedule>(row.text), row.expected) << row.text;

    // Leniency ends at a missing or null required key, a 0 in place of a boolean, and a weekday or
    // day that is present but is not a whole number, such as "1" or 1.5.
    const char* unreadable[] = {
        R"({"onConnect":false,"nightly":true})",
        R"({"onConnect":false,"hour":2})",
        R"({"nightly":true,"hour":2})",
        R"({"onConnect":false,"nightly":true,"hour":null})",
        R"({"onConnect":false,"nightly":true,"hour":"2"})",
        R"({"onConnect":0,"nightly":true,"hour":2})",
        R"({"onConnect":false,"nightly":true,"hour":2,"weekday":"1"})",
        R"({"onConnect":false,"nightly":true,"hour":2,"day":1.5})",
        R"([])",
    };
    for (const char* text : unreadable)
        EXPECT_THROW(larkspur::json::decodeText<Schedule>(text), larkspur::DecodingError) << text;
}

}  // namespace
