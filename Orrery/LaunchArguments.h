#pragma once
// The command line of the `orrery` program. A launch is a default launch unless it was
// started with "--background" (D-Bus activation and the other starts no user asked for
// pass it); the autostart entry of the login item passes LoginItem::atLoginArgument.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orrery {

struct LaunchArguments {
    bool atLogin = false;
    bool background = false;
    // "--state-dir" was given: the former name's state is not taken over.
    bool stateDir = false;
    std::optional<std::filesystem::path> library;

    bool operator==(const LaunchArguments&) const = default;

    static constexpr const char* usage = "usage: orrery [--background] [--at-login] [--library DIR] [--state-dir DIR]";

    // The arguments after the program's name; an error naming the first argument that is
    // unknown or lacks its value.
    static std::expected<LaunchArguments, std::string> parse(const std::vector<std::string>& arguments);
};

}  // namespace orrery
