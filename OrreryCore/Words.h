#pragma once
// The engine's text table: one function per text the user reads.
#include <string>

namespace orrery::Words {

// The application's display name, fixed when the application is built.
const std::string& appName();

// Why a run did not start: another run holds the backup folder or the catalog.
const std::string& folderBusy();

}  // namespace orrery::Words
