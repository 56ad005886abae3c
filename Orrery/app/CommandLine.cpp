#include "Orrery/app/CommandLine.h"

#include "LarkspurKit/AppContext.h"
#include "LarkspurKit/JournalLog.h"
#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"
#include "Orrery/shell/LaunchArguments.h"
#include "Orrery/shell/ShortcutVerbs.h"
#include "platform/bus/Client.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace orrery::CommandLine {

namespace {

// Where no terminal shows the answer (a desktop entry's action), it goes to the journal
// until the desktop's notifications can show it.
void noteUnseen(const std::string& id, const std::string& answer) {
    if (::isatty(STDOUT_FILENO) || !larkspur::JournalLog().journalRuns()) return;
    larkspur::Log(id, "shortcuts").write(larkspur::Log::Level::notice, answer);
}

}  // namespace

std::optional<int> answer(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // A verb only calls the running instance (or has the bus start one) and prints its answer,
    // with the system's own bus client: no Qt is started for it.
    if (ShortcutVerbs::named(arguments)) {
        const std::string id = larkspur::MainBundle::identifier();
        platform::bus::Client bus = platform::bus::Client::session();
        return ShortcutVerbs::run(arguments, bus, id, stdout, stderr,
                                  [&](const std::string& answer) { noteUnseen(id, answer); });
    }
    const auto launch = LaunchArguments::parse(arguments);
    if (!launch) {
        if (launch.error().starts_with(LaunchArguments::unknownVerb)) {
            std::fprintf(stderr, "orrery: %s\nverbs:\n%s", launch.error().c_str(), ShortcutVerbs::help().c_str());
        } else {
            std::fprintf(stderr, "orrery: %s\n%s\n%s\n", launch.error().c_str(), LaunchArguments::usage,
                         ShortcutVerbs::usage);
        }
        return 2;
    }
    if (launch->help) {
        const bool windowed = launch->windowed([](const char* name) { return std::getenv(name); });
        std::printf("%s%s%s%s", LaunchArguments::helpText,
                    windowed ? LaunchArguments::windowedLine : LaunchArguments::headlessLine,
                    LaunchArguments::verbsHeading, ShortcutVerbs::help().c_str());
        return 0;
    }
    if (launch->version) {
        const std::string build = larkspur::AppContext::build();
        const std::string version = larkspur::AppContext::version() + (build.empty() ? "" : " (" + build + ")");
        std::printf("orrery %s\n", version.c_str());
        return 0;
    }
    return std::nullopt;
}

}  // namespace orrery::CommandLine
