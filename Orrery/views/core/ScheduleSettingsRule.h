#pragma once
// The rules of the settings' Schedule tab: which rows show for a schedule, the order of the
// weekday choices in the user's week, and what choosing a weekday, a day of the month or an
// hour makes of the schedule.
#include "OrreryCore/run/Schedule.h"

#include <array>
#include <cstdint>

namespace orrery::views::ScheduleSettingsRule {

// The switches and the rows below them. Without a destination only the request to choose a
// folder shows; the on-connect switch only where it is offered (ScheduleTickRule); the timed
// schedule's rows only while it is on.
struct Rows {
    bool needsFolder = false;
    bool onConnect = false;
    bool switches = false;  // the timed switch, and the note that the schedules need the application open
    bool repeats = false;
    bool weekday = false;     // weekly
    bool day = false;         // monthly
    bool after = false;       // any repeat but hourly
    bool hourlyNote = false;  // hourly, in place of the hour
    friend bool operator==(const Rows&, const Rows&) = default;
};
Rows rows(bool hasDestination, bool onOwnDisk, const Schedule& schedule);

// The calendar number (1 Sunday ... 7 Saturday) of a week's first day given in Qt's
// numbering (1 Monday ... 7 Sunday).
int64_t firstWeekday(int64_t qtDay);

// The seven weekday numbers in the order of a week that starts on `first` (1 Sunday ...
// 7 Saturday): from 2, the list 2, 3, 4, 5, 6, 7, 1. A `first` outside 1...7 counts as 1.
std::array<int64_t, 7> weekdayOrder(int64_t first);

// A changed schedule, and whether the timed schedule's start moves to now: a run that fell
// due before the change under the old choice is not owed under the new one.
struct Change {
    Schedule schedule;
    bool stamps = false;
    friend bool operator==(const Change&, const Change&) = default;
};

// The weekday limited to 1...7; the start moves while the timed schedule is on.
Change withWeekday(Schedule schedule, int64_t weekday);
// The day of the month limited to 1...28; the start moves while the timed schedule is on.
Change withDay(Schedule schedule, int64_t day);
// The hour as given (the choices are 0...23); the start never moves for it.
Change withHour(Schedule schedule, int64_t hour);

}  // namespace orrery::views::ScheduleSettingsRule
