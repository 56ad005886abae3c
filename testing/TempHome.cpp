/*
 * Changes the process's environment through `set`, which notes each old value first, so the
 * destructor can undo everything.
 */
#include "testing/TempHome.h"

#include <cstdlib>
#include <ranges>

namespace orrery::test {

TempHome::TempHome() : home_(dir_ / "home") {
    std::filesystem::create_directories(home_);
    set("HOME", home_.string());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
        set(name, std::nullopt);
}

TempHome::~TempHome() {
    // Newest first matters when a name was set twice: the oldest note, the process's own value, is
    // then restored last.
    for (const auto& [name, value] : std::views::reverse(saved_)) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

void TempHome::set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

}  // namespace orrery::test
