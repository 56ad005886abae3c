#pragma once
// The texts of the settings window that depend on a value: the folder layouts and the
// repeats of the timed schedule.
#include "OrreryCore/model/Layout.h"
#include "OrreryCore/run/Schedule.h"

#include <string>

namespace orrery::Words {

// The name of a folder layout, and the example line under it.
std::string settingsLayout(LayoutKind kind);
std::string settingsLayoutDetail(LayoutKind kind);

// The name of a repeat in the picker.
std::string repeatName(Schedule::Repeat repeat);

// The label of the switch that turns the timed schedule on; a daily one is the nightly
// backup.
std::string repeatSwitch(Schedule::Repeat repeat);

}  // namespace orrery::Words
