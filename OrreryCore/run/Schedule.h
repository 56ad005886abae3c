#pragma once
// The user's choice of automatic runs: when the backup drive connects, and a timed
// schedule that repeats hourly, daily, weekly or monthly. Pure rules over a caller's
// `now` and calendar; nothing here reads a clock.
#include "LarkspurKit/Date.h"
#include "LarkspurKit/JsonFwd.h"
#include "OrreryCore/model/Calendar.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orrery {

using larkspur::Date;
using larkspur::Json;

struct Schedule {
    enum class Repeat { hourly, daily, weekly, monthly };
    // The cases in the order the settings offer them.
    static constexpr std::array<Repeat, 4> allCases{Repeat::hourly, Repeat::daily, Repeat::weekly, Repeat::monthly};

    bool onConnect = false;  // run when the backup drive connects
    bool nightly = false;    // the timed schedule is on, whatever its repeat
    // The hour (0...23) at which daily, weekly and monthly runs fall due, at minute 0,
    // second 0; hourly runs do not use it. Kept as given: an hour outside 0...23 never
    // falls due.
    int64_t hour = 2;
    Repeat repeats = Repeat::daily;
    int64_t weekday = 1;  // 1...7, 1 is Sunday: the day of weekly runs
    int64_t day = 1;      // 1...28: the day of the month of monthly runs

    // A schedule with `weekday` limited to 1...7 and `day` to 1...28; the rest as given.
    static Schedule make(bool onConnect, bool nightly, int64_t hour, Repeat repeats, int64_t weekday, int64_t day);

    // On connect or timed.
    bool isOn() const { return onConnect || nightly; }

    // The wall-clock fields of the timed schedule's moments: minute 0, second 0, the
    // hour unless hourly, the weekday when weekly, the day of the month when monthly.
    Calendar::Match components() const;

    // The latest moment at or before `now` at which the timed schedule fell due, looking
    // back over today and the 62 days before it; whether the schedule is on is not asked.
    std::optional<Date> lastDue(Date now, const Calendar& calendar) const;

    // Whether a timed run is owed now, counting from `last` (the later of the last backup
    // and the moment the timed schedule was set; none when neither is known): the timed
    // schedule is on and names a time, and `last` is absent, later than `now` (the clock
    // went back) or earlier than the last due moment.
    bool isDue(std::optional<Date> last, Date now, const Calendar& calendar) const;

    // When the timed activity must next fire: `now` when a run is owed, else the next
    // moment after `now` that matches the schedule; none when the timed schedule is off
    // or names no time.
    std::optional<Date> nextRun(std::optional<Date> last, Date now, const Calendar& calendar) const;

    friend bool operator==(const Schedule&, const Schedule&) = default;
};

// "hourly", "daily", "weekly" or "monthly".
std::string_view rawValue(Schedule::Repeat repeat);
// The case of a raw text; none for any other text.
std::optional<Schedule::Repeat> scheduleRepeat(std::string_view raw);

// Every key is written. Reading is lenient where stored settings must survive: a missing
// or unknown "repeats" gives daily, a missing "weekday" or "day" gives 1, and both are
// limited to their ranges; "onConnect", "nightly" and "hour" are required.
void to_json(Json& json, const Schedule& schedule);
void from_json(const Json& json, Schedule& schedule);

}  // namespace orrery
