#pragma once
// The rules of the Next backup card's two ticks: whether backing up when the drive connects
// is offered, and the note under them. (What ticking one does beyond the schedule is the
// schedule concern's: hub::Scheduling.)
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

// Whether backing up each time the drive connects is offered, by the card's tick and the
// settings' switch alike: not for a folder on the computer's own disk, which never connects.
bool offersOnConnect(bool onOwnDisk);

// No destination, or one whose drive cannot hold a backup.
bool driveMissing(bool hasDestination, const std::optional<DriveUse>& use);

// Set up: that the schedules run only while the application is open, when either is on,
// else no note. Not set up: what is still missing before the ticks can be used.
std::optional<std::string> note(const Facts& facts);

}  // namespace orrery::views::ScheduleTickRule
