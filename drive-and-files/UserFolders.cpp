#include "drive-and-files/UserFolders.h"

#include "LarkspurKit/XdgFolders.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace orrery {

namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

void skipBlanks(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

// The value of a line `KEY="$HOME/some/where"` or `KEY="/some/where"` for `key`, with
// "$HOME" expanded and backslash escapes taken; none for any other line.
std::optional<std::string> valueOf(std::string_view line, std::string_view key, const std::string& home) {
    skipBlanks(line);
    if (!line.starts_with(key)) return std::nullopt;
    line.remove_prefix(key.size());
    skipBlanks(line);
    if (!line.starts_with('=')) return std::nullopt;
    line.remove_prefix(1);
    skipBlanks(line);
    if (!line.starts_with('"')) return std::nullopt;
    line.remove_prefix(1);

    std::string value;
    if (line.starts_with("$HOME")) {
        line.remove_prefix(5);
        if (!line.starts_with('/') && !line.starts_with('"')) return std::nullopt;
        value = home;
    } else if (!line.starts_with('/')) {
        return std::nullopt;  // only absolute or home-relative paths count
    }
    for (size_t i = 0; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    return withoutTrailingSlashes(value);
}

}  // namespace

UserFolders UserFolders::current() {
    UserFolders folders;
    try {
        folders.home = withoutTrailingSlashes(larkspur::XdgFolders::home().string());
    } catch (const std::runtime_error&) {
        // No home folder at all: every user directory then lies nowhere.
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/')
        folders.configHome = withoutTrailingSlashes(config);
    return folders;
}

std::optional<std::string> UserFolders::userDirectory(std::string_view key, std::string_view fallback) const {
    std::string found = home + "/" + std::string(fallback);
    std::ifstream file((configHome.empty() ? home + "/.config" : configHome) + "/user-dirs.dirs");
    for (std::string line; std::getline(file, line);) {
        if (std::optional<std::string> value = valueOf(line, key, home)) found = std::move(*value);
    }
    if (found == withoutTrailingSlashes(home)) return std::nullopt;
    return found;
}

}  // namespace orrery
