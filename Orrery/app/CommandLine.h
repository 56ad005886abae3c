#pragma once
// What the `orrery` command answers without running the application: a verb (asked of the
// running instance on the session bus, its answer printed), --help, --version and wrong
// arguments. The small program bin/orrery answers these itself and starts the application
// program for any other launch; the application program answers them the same way when it
// is started directly.
#include <optional>

namespace orrery::CommandLine {

// The exit status when the command line `argv` is answered here; none when it launches the
// application.
std::optional<int> answer(int argc, char** argv);

}  // namespace orrery::CommandLine
