#pragma once
// The texts of the main window's headline and of the drive card that depend on a value:
// the headline of a scene step, why a folder is refused, and how much room the drive has.
// Each picks its key first and fills only that text.
#include "OrreryCore/destination/DriveUse.h"
#include "OrreryCore/texts/RoomLine.h"
#include "OrreryCore/texts/SteadScene.h"

#include <string>
#include <string_view>

namespace orrery::Words {

// The headline of the main window for the scene's step.
std::string hero(const SteadScene::Step& step);

// Why the chosen folder cannot hold a backup, as one full sentence.
std::string driveRefusal(const DriveUse::Reason& reason);

// The drive card's line on the room of the drive named `drive`.
std::string driveRoom(const RoomLine& line, std::string_view drive);

}  // namespace orrery::Words
