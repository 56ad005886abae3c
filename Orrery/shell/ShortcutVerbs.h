#pragma once
// The verbs of the `orrery` command that call the running application's App Shortcuts on
// the session bus and print the answer: back-up-now, stop-backup, current-backup,
// last-backup, use-folder DIR and take-as-it-is DIR. With no instance running, the bus
// starts one in the background through the application's service file; when it still
// cannot be reached, stop-backup, current-backup and last-backup print what the shortcut
// answers before launching has finished, while back-up-now, use-folder and take-as-it-is
// fail, since nothing was done.
// No Qt: the command's process reaches the bus without loading it.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace platform::bus {
class Client;
}

namespace orrery::ShortcutVerbs {

constexpr const char* usage =
    "usage: orrery back-up-now | stop-backup | current-backup | last-backup | use-folder DIR\n"
    "       orrery take-as-it-is DIR";

// The verbs, one a line: the verb, its argument, and what it does.
std::string help();

// Whether the first argument is one of the verbs.
bool named(const std::vector<std::string>& arguments);

// Runs the verb the arguments name against the application `id` on `bus` (not connected:
// no session bus), printing the answer to `out` and problems to `err`. A relative folder
// is taken from the caller's working folder. The exit status: 0 with an answer, also a
// no-instance one; 1 when the application refused (the answer says why: back-up-now
// started nothing, use-folder kept the destination or took one that cannot hold a
// backup, take-as-it-is took nothing), when the caller was refused as another user (the
// refusal alone), when it could not be reached for back-up-now, use-folder or
// take-as-it-is, and without a session bus (also one that stopped answering or ended
// during the call); 2 for wrong arguments.
// `said` is also given each answer printed to `out`.
int run(const std::vector<std::string>& arguments, platform::bus::Client& bus, const std::string& id, std::FILE* out,
        std::FILE* err, const std::function<void(const std::string&)>& said = {});

}  // namespace orrery::ShortcutVerbs
