#pragma once
// The desktop calls of the application while it runs without views, as a plain
// QCoreApplication: showing files in the file manager (a D-Bus call) and the login item
// work as in the windowed application; the calls that need a GUI application (file
// panels, the clipboard, opening with the desktop's handler, the login items folder)
// answer nothing, as a cancelled panel does, and log the first time each is asked for.
#include "LarkspurKit/Log.h"
#include "LarkspurKit/MacCalls.h"

#include <functional>

namespace orrery::HeadlessCalls {

// `quit` ends the application.
larkspur::MacCalls make(larkspur::Log log, std::function<void()> quit);

}  // namespace orrery::HeadlessCalls
