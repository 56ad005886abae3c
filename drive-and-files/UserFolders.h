#pragma once
// Where a user's folders are: the home folder, and the desktop and documents folders as
// the XDG user directories name them ($XDG_CONFIG_HOME/user-dirs.dirs).
#include <optional>
#include <string>
#include <string_view>

namespace orrery {

struct UserFolders {
    std::string home;        // the home folder, no trailing "/"
    std::string configHome;  // $XDG_CONFIG_HOME; empty for home + "/.config"

    // This process's user: $HOME (else the password database) and $XDG_CONFIG_HOME (an
    // absolute path only, as the XDG base directories say).
    static UserFolders current();

    // The user directory `key` ("XDG_DESKTOP_DIR", ...) by the one rule of
    // larkspur::XdgFolders::userDirectory: as user-dirs.dirs sets it, else home + "/" +
    // `fallback`; none, logged, when it names the home folder itself.
    std::optional<std::string> userDirectory(std::string_view key, std::string_view fallback) const;
};

}  // namespace orrery
