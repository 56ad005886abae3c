#pragma once
// The verbs of the `orrery` command that call the running application's App Shortcuts on
// the session bus and print the answer: back-up-now, stop-backup, current-backup,
// last-backup and use-folder DIR. With no instance running, the bus starts one in the
// background through the application's service file; when it still cannot be reached,
// the verb prints what the shortcut answers before launching has finished.
#include <QDBusConnection>

#include <cstdio>
#include <string>
#include <vector>

namespace orrery::ShortcutVerbs {

constexpr const char* usage =
    "usage: orrery back-up-now | stop-backup | current-backup | last-backup | use-folder DIR";

// Whether the first argument is one of the verbs.
bool named(const std::vector<std::string>& arguments);

// Runs the verb the arguments name against the application `id` on `bus` (disconnected:
// no session bus), printing the answer to `out` and problems to `err`. The exit status: 0
// with an answer, also a no-instance one; 1 without a session bus, or when use-folder was
// refused or not answered; 2 for wrong arguments.
int run(const std::vector<std::string>& arguments, QDBusConnection bus, const std::string& id, std::FILE* out,
        std::FILE* err);

}  // namespace orrery::ShortcutVerbs
