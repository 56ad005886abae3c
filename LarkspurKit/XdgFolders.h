#pragma once
// The user's base folders as the XDG base-directory rules give them, and the user
// directories (Desktop, Documents, Pictures, ...) as user-dirs.dirs names them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace larkspur::XdgFolders {

// $HOME, else the user's entry in the password database. Throws std::runtime_error when
// the user has no home folder at all.
std::filesystem::path home();

// The folder in `variable` when it holds an absolute path, else home()/`fallback`
// ("XDG_DATA_HOME" and ".local/share", for example).
std::filesystem::path folder(const char* variable, const char* fallback);

// The user directory `key` ("XDG_PICTURES_DIR", ...) as `configHome`/user-dirs.dirs sets
// it, on a line `KEY="$HOME/some/where"` or `KEY="/some/where"` (backslash escapes taken,
// trailing slashes dropped, the last such line winning), else `home`/`fallback`. None, with
// a log line, when the folder it names is the home folder itself: that is how the user
// directories tool records a folder the user removed, and taking the whole home folder in
// its place would take far more than was meant.
std::optional<std::filesystem::path> userDirectory(const std::filesystem::path& home,
                                                   const std::filesystem::path& configHome, std::string_view key,
                                                   std::string_view fallback);

// The log line of that refusal.
std::string homeRefusal(std::string_view key);

}  // namespace larkspur::XdgFolders
