#pragma once
// The command line of the `orrery` program. A launch is a default launch unless it was
// started with "--background" (D-Bus activation and the other starts no user asked for
// pass it); the autostart entry of the login item passes LoginItem::atLoginArgument.
#include <expected>
#include <filesystem>
#include <functional>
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
    // "--headless": no windows, even on a display.
    bool headless = false;
    // "--help" or "-h", "--version": print and end, whatever else was given.
    bool help = false;
    bool version = false;

    bool operator==(const LaunchArguments&) const = default;

    static constexpr const char* usage =
        "usage: orrery [--background] [--at-login] [--headless] [--library DIR] [--state-dir DIR] | --help | "
        "--version";
    // What the program does and its options; the verbs follow it.
    static constexpr const char* helpText =
        "usage: orrery [OPTION]...\n"
        "       orrery VERB [DIR]\n"
        "\n"
        "Backs up your photo library to a folder on a drive, as plain files. Without a verb it starts the\n"
        "application, or shows the one that runs already.\n"
        "\n"
        "Options:\n"
        "  --background        start without showing the main window\n"
        "  --at-login          started by the login item\n"
        "  --headless          run without windows, even on a display\n"
        "  --library DIR       read the photo library from DIR (a library folder, or a folder of photos)\n"
        "                      instead of the Pictures folder\n"
        "  --state-dir DIR     leave the state of the application's former name where it is\n"
        "  -h, --help          print this help\n"
        "  --version           print the version\n"
        "\n";
    // What the help says of the windows, before the verbs, as it finds the display.
    static constexpr const char* windowedLine = "On this display the application opens its windows.\n\n";
    static constexpr const char* headlessLine =
        "No display is here, or --headless was given: the application runs without windows.\n\n";
    static constexpr const char* verbsHeading =
        "Verbs (each asks the running application, which the session bus starts in the background when\n"
        "none runs, and prints its answer):\n";
    // The start of the error for a first argument that is no option and no verb.
    static constexpr const char* unknownVerb = "unknown verb";

    // The arguments after the program's name; an error naming the first argument that is
    // unknown ("unknown verb" for a first argument without a leading "-") or lacks its value.
    static std::expected<LaunchArguments, std::string> parse(const std::vector<std::string>& arguments);

    // Whether the application runs with windows: not "--headless", and a display is
    // present: WAYLAND_DISPLAY or DISPLAY, or a QT_QPA_PLATFORM the user set. That platform
    // counts only with its own display when it names one ("xcb" needs DISPLAY, "wayland"
    // WAYLAND_DISPLAY): without it the application could not start. `environment` reads a
    // variable, none when unset.
    bool windowed(const std::function<const char*(const char* name)>& environment) const;

    // The platform list the application asks Qt for when the user set none: "xcb;wayland"
    // when both an X display and a Wayland display are present, since only on X11 can the
    // notch companion's panels stand where they are put (the Wayland display serves should
    // X11 not start); otherwise none, and Qt chooses.
    static std::optional<std::string> preferredPlatform(const std::function<const char*(const char* name)>& environment);
};

}  // namespace orrery
