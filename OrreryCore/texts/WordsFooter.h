#pragma once
// The texts of the main window's status line and of the next-backup card that depend on a
// value: what is missing, how far a run has come, how it stopped, when the next backup
// runs, the schedule's tick boxes and why a scheduled run waits. Hours, weekdays and days
// come from the table's date labels: in the user's calendar and date locale unless a
// calendar and a locale are given.
#include "OrreryCore/model/Calendar.h"
#include "OrreryCore/run/ResumeCounts.h"
#include "OrreryCore/run/RunPolicy.h"
#include "OrreryCore/run/Schedule.h"
#include "OrreryCore/model/StopReason.h"

#include "LarkspurKit/Date.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orrery::Words {

// "Needs another drive" when the chosen drive cannot be used, else "Needs a drive".
std::string footNeedsDrive(bool another);

// The percent copied, after "Continuing your backup. " when the run carries on a stopped
// one, and followed by the time left as a sentence of its own when there is an estimate.
std::string footProgress(int64_t percent, std::optional<double> secondsLeft, bool carries);

// The percent copied, then that the run waits for the network, as two sentences.
std::string footWaitingNetwork(int64_t percent);

// How a run stopped for `reason` after `done` of `total` files on the drive named `drive`.
std::string footStop(const StopReason& reason, int64_t done, int64_t total, std::string_view drive);

// Asks to plug in the drive named `drive`, saying where a stopped backup carries on from
// when there is one.
std::string footPlugIn(std::string_view drive, std::optional<ResumeCounts> counts);

// When the next backup runs on connecting, and the label of that tick box; without a
// drive name they speak of "your drive".
std::string nextConnect(std::optional<std::string_view> drive);
std::string nextTickConnect(std::optional<std::string_view> drive);

// When the timed schedule next runs. The day is that of `next` when given; without it
// a weekly schedule names its weekday and a monthly one its day of the month.
std::string nextTimed(const Schedule& schedule, std::optional<Date> next, const Calendar& calendar,
                      std::string_view locale);
std::string nextTimed(const Schedule& schedule, std::optional<Date> next);

// The label of the timed schedule's tick box.
std::string nextTick(const Schedule& schedule, const Calendar& calendar, std::string_view locale);
std::string nextTick(const Schedule& schedule);

// Tonight's run after `hour`, and the label of the nightly tick box.
std::string nextNightly(int64_t hour, const Calendar& calendar, std::string_view locale);
std::string nextNightly(int64_t hour);
std::string nextTickNightly(int64_t hour, const Calendar& calendar, std::string_view locale);
std::string nextTickNightly(int64_t hour);

// What to do before the schedule's tick boxes can be used.
std::string nextTicksWait(bool accessMissing, bool driveMissing);

// Why a scheduled run waits: for Power Saver to end, or, in every other case, for power.
std::string nextWaits(RunPolicy::Wait wait);

}  // namespace orrery::Words
