#pragma once
// The user's base folders as the XDG base-directory rules give them.
#include <filesystem>

namespace larkspur::XdgFolders {

// $HOME, else the user's entry in the password database. Throws std::runtime_error when
// the user has no home folder at all.
std::filesystem::path home();

// The folder in `variable` when it holds an absolute path, else home()/`fallback`
// ("XDG_DATA_HOME" and ".local/share", for example).
std::filesystem::path folder(const char* variable, const char* fallback);

}  // namespace larkspur::XdgFolders
