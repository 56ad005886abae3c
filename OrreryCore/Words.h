#pragma once
// The engine's text table: one function per text the user reads.
#include <string>

namespace orrery::Words {

// The application's display name, fixed when the application is built.
const std::string& appName();

}  // namespace orrery::Words
