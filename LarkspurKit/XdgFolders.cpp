/*
 * Locates the home folder, base folders and named user directories from the environment, the
 * password database and user-dirs.dirs. A base folder asks for the home folder only when its
 * variable holds no absolute path, so a missing home throws only then. A user directory starts as
 * the fallback, is replaced by each matching line of the file, and is compared with the home
 * folder only at the end. The file is read again on every call.
 */
#include "LarkspurKit/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include "LarkspurKit/Log.h"
#include "LarkspurKit/MainBundle.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace larkspur::XdgFolders {
namespace fs = std::filesystem;

namespace {

// Stops at one character so that the root "/" survives.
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
    // The key was matched only as a prefix; requiring "=" here rejects a longer name that begins
    // with it.
    if (!line.starts_with('=')) return std::nullopt;
    line.remove_prefix(1);
    skipBlanks(line);
    if (!line.starts_with('"')) return std::nullopt;
    line.remove_prefix(1);

    std::string value;
    if (line.starts_with("$HOME")) {
        line.remove_prefix(5);
        // Rejects names that merely begin with HOME, such as "$HOMEWORK/x", while a bare "$HOME"
        // passes and yields the home folder itself.
        if (!line.starts_with('/') && !line.starts_with('"')) return std::nullopt;
        value = home;
    } else if (!line.starts_with('/')) {
        return std::nullopt;  // only absolute or home-relative paths count
    }
    // An escaped quote is taken as text and does not end the value: a\"b gives a"b. Without a
    // closing quote, the value runs to the end of the line.
    for (size_t i = 0; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    return withoutTrailingSlashes(value);
}

// Whether `folder` is the home folder: the same path once "." and ".." are taken, or the
// same folder reached another way (a link to it).
bool isHome(const fs::path& folder, const fs::path& home) {
    // Normalizing "/home/u/." leaves "/home/u/", so the slash has to go before the paths are
    // compared.
    const auto normal = [](const fs::path& path) { return fs::path(withoutTrailingSlashes(path.lexically_normal().string())); };
    if (normal(folder) == normal(home)) return true;
    std::error_code ignored;
    // On an error, such as a folder that does not exist, this returns false, and the folder counts
    // as distinct from home.
    return fs::equivalent(folder, home, ignored);
}

}  // namespace

fs::path home() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    // Holds the strings that the entry points to, so it must live until pw_dir has been copied
    // into the returned path.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A lookup without a match also returns 0, which is why found is tested separately.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0')
        return found->pw_dir;
    throw std::runtime_error("the user has no home folder: HOME is not set and the password database names none");
}

fs::path folder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value != nullptr && fs::path(value).is_absolute()) return value;
    return home() / fallback;
}

std::string homeRefusal(std::string_view key) {
    return std::string(key) + " in user-dirs.dirs names the home folder itself, which is not taken for it";
}

std::optional<fs::path> userDirectory(const fs::path& home, const fs::path& configHome, std::string_view key,
                                      std::string_view fallback) {
    const std::string homeText = withoutTrailingSlashes(home.string());
    fs::path found = homeText + "/" + std::string(fallback);
    // If the file cannot be opened, the loop ends at once and the fallback stands.
    std::ifstream file(configHome / "user-dirs.dirs");
    for (std::string line; std::getline(file, line);) {
        if (std::optional<std::string> value = valueOf(line, key, homeText)) found = std::move(*value);
    }
    // Tested after the loop, so a line naming the home folder does not matter when a later one
    // replaces it.
    if (isHome(found, home)) {
        Log(MainBundle::identifier(), "folders").write(Log::Level::notice, homeRefusal(key));
        return std::nullopt;
    }
    return found;
}

}  // namespace larkspur::XdgFolders
