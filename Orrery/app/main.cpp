// The application program, libexec/orrery-app, which bin/orrery (launcher.cpp) becomes for
// every launch that runs the application. It answers what the command answers, then runs
// windowed or headless (Program.h).
#include "Orrery/app/CommandLine.h"
#include "Orrery/app/Program.h"
#include "Orrery/shell/LaunchArguments.h"
#include "Orrery/system/LaunchWatch.h"
#include "Orrery/system/TerminationSignals.h"
#include "LarkspurKit/HeapPages.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace orrery;

int main(int argc, char** argv) {
    // Verbs, --help, --version and wrong arguments, as bin/orrery answers them, for a start
    // of this program itself.
    if (const auto answered = CommandLine::answer(argc, argv)) return *answered;
    // Before any thread starts, so that every thread inherits the block, and before a
    // restart, which keeps it and a signal that waits.
    TerminationSignals::block();
    // Only a launch that runs is worth starting again with the allocator's settings; one
    // through bin/orrery has them already.
    larkspur::restartWithHeapTunables(argv);
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Wrong arguments were answered above.
    const LaunchArguments launch = *LaunchArguments::parse(arguments);
    const bool windowed = launch.windowed([](const char* name) { return std::getenv(name); });
    // From the start on, before the application object (which may reach the bus itself).
    LaunchWatch watch(larkspur::Log(larkspur::MainBundle::identifier(), "app"));
    return windowed ? runWindowed(argc, argv, arguments, launch, watch)
                    : runHeadless(argc, argv, arguments, launch, watch);
}
