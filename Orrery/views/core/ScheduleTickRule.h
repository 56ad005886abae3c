#pragma once
// The rules of the Next backup card's two ticks: the note under them, and what ticking
// "each time the drive connects" does beyond the schedule.
#include "LarkspurKit/LoginItem.h"
#include "OrreryCore/destination/DriveUse.h"
#include "OrreryCore/run/Schedule.h"

#include <optional>
#include <string>

namespace orrery::views::ScheduleTickRule {

// What the note reads from.
struct Facts {
    bool setUp = false;
    bool accessMissing = false;
    bool driveMissing = false;
    bool onConnect = false;
    bool nightly = false;
};

// No destination, or one whose drive cannot hold a backup.
bool driveMissing(bool hasDestination, const std::optional<DriveUse>& use);

// Set up: that the schedules run only while the application is open, when either is on,
// else no note. Not set up: what is still missing before the ticks can be used.
std::optional<std::string> note(const Facts& facts);

// The schedule with its on-connect runs switched.
Schedule withOnConnect(Schedule schedule, bool on);

// Ticking on-connect registers the application to open at login when it is not registered
// (needing approval counts as registered); unticking never unregisters.
bool registersLogin(bool on, larkspur::LoginItem::Status status);

}  // namespace orrery::views::ScheduleTickRule
