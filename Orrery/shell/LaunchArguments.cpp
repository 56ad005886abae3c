/*
 * Turns the command line into flags in one pass from left to right, and decides from the
 * environment whether windows can be shown and which Qt platforms to ask for. parse reads no
 * environment; windowed lets the parsed headless flag overrule it, and preferredPlatform depends
 * on it alone. Variables come through the caller's function, and an empty value counts as unset.
 */
#include "Orrery/shell/LaunchArguments.h"

#include "LarkspurKit/LoginItem.h"

#include <string_view>

namespace orrery {
namespace {

using Environment = std::function<const char*(const char* name)>;

// The variable is set and not empty.
bool isSet(const Environment& environment, const char* name) {
    const char* value = environment(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

// The first error ends the parse, so "--help" followed by an unknown argument gives the error and
// not the help flag.
std::expected<LaunchArguments, std::string> LaunchArguments::parse(const std::vector<std::string>& arguments) {
    LaunchArguments parsed;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == larkspur::LoginItem::atLoginArgument) {
            parsed.atLogin = true;
        } else if (argument == "--help" || argument == "-h") {
            parsed.help = true;
        } else if (argument == "--version") {
            parsed.version = true;
        } else if (argument == "--background") {
            parsed.background = true;
        } else if (argument == "--headless") {
            parsed.headless = true;
        } else if (argument == "--library" || argument == "--state-dir") {
            if (i + 1 == arguments.size()) return std::unexpected(argument + " needs a folder");
            // Taken as it stands, even with a leading "-": "--library --headless" names the folder
            // "--headless" and sets no headless flag.
            const std::string& folder = arguments[++i];
            if (argument == "--library") {
                if (!parsed.library) parsed.library = folder;  // the first one counts, as the library's choice reads it
            } else {
                parsed.stateDir = true;
            }
        } else if (i == 0 && !argument.starts_with('-')) {
            // Only the first argument can be a verb: "foo" gives "unknown verb foo", but
            // "--background foo" gives "unknown argument foo".
            return std::unexpected(std::string(unknownVerb) + " " + argument);
        } else {
            return std::unexpected("unknown argument " + argument);
        }
    }
    return parsed;
}

bool LaunchArguments::windowed(const std::function<const char*(const char* name)>& environment) const {
    if (headless) return false;
    const auto set = [&](const char* name) { return isSet(environment, name); };
    const char* platform = environment("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        // Qt tries a list's platforms in turn ("wayland;xcb"): one that can start is enough.
        std::string_view rest = platform;
        while (!rest.empty()) {
            const size_t end = rest.find(';');
            const std::string_view name = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            // With "wayland;xcb" and only DISPLAY set, the first name fails and the second returns
            // true. A name of another kind, such as "offscreen", counts without a display; an
            // empty entry is passed over.
            if (name == "xcb" ? set("DISPLAY") : name.starts_with("wayland") ? set("WAYLAND_DISPLAY") : !name.empty())
                return true;
        }
        return false;
    }
    return set("WAYLAND_DISPLAY") || set("DISPLAY");
}

std::optional<std::string> LaunchArguments::preferredPlatform(
    const std::function<const char*(const char* name)>& environment) {
    if (isSet(environment, "QT_QPA_PLATFORM") || !isSet(environment, "DISPLAY") ||
        !isSet(environment, "WAYLAND_DISPLAY"))
        return std::nullopt;
    return "xcb;wayland";
}

}  // namespace orrery
