#include "LarkspurKit/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace larkspur::XdgFolders {
namespace fs = std::filesystem;

fs::path home() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0')
        return found->pw_dir;
    throw std::runtime_error("the user has no home folder: HOME is not set and the password database names none");
}

fs::path folder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value != nullptr && fs::path(value).is_absolute()) return value;
    return home() / fallback;
}

}  // namespace larkspur::XdgFolders
