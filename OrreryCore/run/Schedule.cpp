/*
 * Works out when a timed backup is due and converts a schedule to and from JSON. isDue and nextRun
 * first turn away a schedule that is off or whose fields name no moment. isDue then weighs the
 * caller's last run against the moment lastDue finds by walking back from today, and nextRun
 * answers `now` for an owed run or has the calendar look ahead for components(). A schedule read
 * from JSON passes through make, so its weekday and day are clamped while its hour stays as read.
 */
#include "OrreryCore/run/Schedule.h"

#include "LarkspurKit/Json.h"

#include <algorithm>

namespace orrery {

namespace json = larkspur::json;

namespace {

// In the order of the Repeat cases and of allCases: rawValue indexes by the enum's value and
// scheduleRepeat by position, so a name moved here alone would change what stored schedules mean.
constexpr std::array<std::string_view, 4> repeatNames{"hourly", "daily", "weekly", "monthly"};

// Today and the 62 days before it: every weekday and every day 1...28 lies among them.
constexpr int64_t lookBackDays = 63;

// Whether the fields the repeat uses can name a moment. The settings offer only valid
// values, but a stored schedule may carry any hour.
bool namesATime(const Schedule& schedule) {
    switch (schedule.repeats) {
    case Schedule::Repeat::hourly: return true;
    case Schedule::Repeat::daily: return schedule.hour >= 0 && schedule.hour <= 23;
    case Schedule::Repeat::weekly:
        return schedule.hour >= 0 && schedule.hour <= 23 && schedule.weekday >= 1 && schedule.weekday <= 7;
    case Schedule::Repeat::monthly:
        return schedule.hour >= 0 && schedule.hour <= 23 && schedule.day >= 1 && schedule.day <= 28;
    }
    return false;
}

// Whether a candidate on some day is the day the repeat asks for.
bool onItsDay(const Schedule& schedule, Date candidate, const Calendar& calendar) {
    switch (schedule.repeats) {
    case Schedule::Repeat::weekly: return calendar.weekday(candidate) == schedule.weekday;
    case Schedule::Repeat::monthly: return calendar.dayOfMonth(candidate) == schedule.day;
    case Schedule::Repeat::hourly:
    case Schedule::Repeat::daily: return true;
    }
    return false;
}

}  // namespace

Schedule Schedule::make(bool onConnect, bool nightly, int64_t hour, Repeat repeats, int64_t weekday, int64_t day) {
    return Schedule{
        .onConnect = onConnect,
        .nightly = nightly,
        .hour = hour,
        .repeats = repeats,
        .weekday = std::clamp<int64_t>(weekday, 1, 7),
        .day = std::clamp<int64_t>(day, 1, 28),
    };
}

Calendar::Match Schedule::components() const {
    Calendar::Match match{.minute = 0, .second = 0};
    if (repeats != Repeat::hourly) match.hour = hour;
    if (repeats == Repeat::weekly) match.weekday = weekday;
    if (repeats == Repeat::monthly) match.day = day;
    return match;
}

std::optional<Date> Schedule::lastDue(Date now, const Calendar& calendar) const {
    if (repeats == Repeat::hourly) return calendar.startOfHour(now);
    // Newest day first, so the first candidate that passes is the latest one. A monthly schedule
    // for day 28, asked on 27 March of a common year, is met at offset -27, on 28 February.
    for (int64_t offset = 0; offset > -lookBackDays; --offset) {
        std::optional<Date> day = calendar.addingDays(now, offset);
        if (!day) continue;
        std::optional<Date> candidate = calendar.atHour(*day, hour);
        // With hour 2 and `now` at 01:00, today's candidate still lies ahead and yesterday's is
        // taken.
        if (!candidate || *candidate > now) continue;
        if (onItsDay(*this, *candidate, calendar)) return candidate;
    }
    return std::nullopt;
}

bool Schedule::isDue(std::optional<Date> last, Date now, const Calendar& calendar) const {
    if (!nightly || !namesATime(*this)) return false;
    if (!last || *last > now) return true;
    std::optional<Date> due = lastDue(now, calendar);
    // Strictly earlier, so a run at the due moment itself settles it. Daily at hour 2 and asked at
    // 02:30, a last run yesterday at 03:00 leaves one owed; a last run today at 02:10 does not.
    return due && *last < *due;
}

std::optional<Date> Schedule::nextRun(std::optional<Date> last, Date now, const Calendar& calendar) const {
    if (!nightly || !namesATime(*this)) return std::nullopt;
    if (isDue(last, now, calendar)) return now;
    return calendar.nextMatch(now, components());
}

std::string_view rawValue(Schedule::Repeat repeat) { return repeatNames[static_cast<size_t>(repeat)]; }

std::optional<Schedule::Repeat> scheduleRepeat(std::string_view raw) {
    for (size_t i = 0; i < repeatNames.size(); ++i) {
        if (repeatNames[i] == raw) return Schedule::allCases[i];
    }
    return std::nullopt;
}

void to_json(Json& out, const Schedule& schedule) {
    json::put(out, "onConnect", schedule.onConnect);
    json::put(out, "nightly", schedule.nightly);
    json::put(out, "hour", schedule.hour);
    json::put(out, "repeats", std::string(rawValue(schedule.repeats)));
    json::put(out, "weekday", schedule.weekday);
    json::put(out, "day", schedule.day);
}

void from_json(const Json& in, Schedule& schedule) {
    // A repeat that is missing, of another type or unknown falls back to daily rather
    // than losing the rest of the user's schedule.
    std::optional<Schedule::Repeat> repeats;
    if (auto it = in.find("repeats"); it != in.end() && it->is_string())
        repeats = scheduleRepeat(it->get_ref<const std::string&>());
    // Weekday and day are clamped, not refused: weekday 9 becomes 7 and day 31 becomes 28. An hour
    // of 25 is kept, and unless the repeat is hourly the schedule then never falls due.
    schedule = Schedule::make(json::required<bool>(in, "onConnect"), json::required<bool>(in, "nightly"),
                              json::required<int64_t>(in, "hour"), repeats.value_or(Schedule::Repeat::daily),
                              json::optional<int64_t>(in, "weekday").value_or(1),
                              json::optional<int64_t>(in, "day").value_or(1));
}

}  // namespace orrery
