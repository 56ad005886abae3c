/*
 * Finds the current user's home and configuration folders from the environment, then resolves
 * named user directories against them through the kit.
 */
#include "drive-and-files/UserFolders.h"

#include "LarkspurKit/XdgFolders.h"

#include <cstdlib>
#include <stdexcept>

namespace orrery {

namespace {

// "/home/a//" becomes "/home/a", but "/" stays, since the last character is never removed.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

UserFolders UserFolders::current() {
    UserFolders folders;
    try {
        folders.home = withoutTrailingSlashes(larkspur::XdgFolders::home().string());
    } catch (const std::runtime_error&) {
        // No home folder at all: every user directory then lies nowhere.
    }
    // An unset, empty or relative value leaves configHome empty, which userDirectory reads as home
    // + "/.config".
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        folders.configHome = withoutTrailingSlashes(config);
    return folders;
}

std::optional<std::string> UserFolders::userDirectory(std::string_view key, std::string_view fallback) const {
    const std::string config = configHome.empty() ? home + "/.config" : configHome;
    const auto folder = larkspur::XdgFolders::userDirectory(home, config, key, fallback);
    if (!folder) return std::nullopt;
    return folder->string();
}

}  // namespace orrery
