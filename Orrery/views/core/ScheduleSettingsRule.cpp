/*
 * Decides which schedule rows show, the order of the weekdays, and what an edited day or hour does
 * to a schedule. Each edit changes a copy and returns it with a stamps flag, which follows nightly
 * for the weekday and day but stays false for the hour.
 */
#include "Orrery/views/core/ScheduleSettingsRule.h"

#include "Orrery/views/core/ScheduleTickRule.h"

#include <algorithm>

namespace orrery::views::ScheduleSettingsRule {

Rows rows(bool hasDestination, bool onOwnDisk, const Schedule& schedule) {
    if (!hasDestination) return Rows{.needsFolder = true};
    const bool timed = schedule.nightly;
    const bool hourly = schedule.repeats == Schedule::Repeat::hourly;
    return Rows{
        .onConnect = ScheduleTickRule::offersOnConnect(onOwnDisk),
        .switches = true,
        .repeats = timed,
        .weekday = timed && schedule.repeats == Schedule::Repeat::weekly,
        .day = timed && schedule.repeats == Schedule::Repeat::monthly,
        .after = timed && !hourly,
        .hourlyNote = timed && hourly,
    };
}

// Qt counts Monday as 1 up to Sunday as 7, while here Sunday is 1: 7 % 7 + 1 = 1, and Monday gives
// 2.
int64_t firstWeekday(int64_t qtDay) { return (qtDay % 7) + 1; }

std::array<int64_t, 7> weekdayOrder(int64_t first) {
    if (first < 1 || first > 7) first = 1;
    std::array<int64_t, 7> order{};
    // Wraps from 7 back to 1: first = 6 gives 6, 7, 1, 2, 3, 4, 5.
    for (int64_t i = 0; i < 7; ++i) order[static_cast<std::size_t>(i)] = ((first + i - 1) % 7) + 1;
    return order;
}

Change withWeekday(Schedule schedule, int64_t weekday) {
    const bool stamps = schedule.nightly;
    schedule.weekday = std::clamp<int64_t>(weekday, 1, 7);
    return Change{.schedule = schedule, .stamps = stamps};
}

Change withDay(Schedule schedule, int64_t day) {
    const bool stamps = schedule.nightly;
    // 28 is the last day that every month has.
    schedule.day = std::clamp<int64_t>(day, 1, 28);
    return Change{.schedule = schedule, .stamps = stamps};
}

Change withHour(Schedule schedule, int64_t hour) {
    schedule.hour = hour;
    return Change{.schedule = schedule, .stamps = false};
}

}  // namespace orrery::views::ScheduleSettingsRule
