#pragma once
// Opening at login on Linux: a desktop entry named after the application's identifier in
// the autostart folders of the XDG Desktop Application Autostart rules. The user's folder
// ($XDG_CONFIG_HOME/autostart) holds the user's own entries; the folders of
// $XDG_CONFIG_DIRS (/etc/xdg/autostart when unset) hold system-wide ones, which an entry
// of the same name in the user's folder overrides.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace larkspur::AutostartEntry {

// $XDG_CONFIG_HOME/autostart (~/.config/autostart when unset).
std::filesystem::path userFolder();
// The autostart folder of each absolute folder in $XDG_CONFIG_DIRS, most important first.
std::vector<std::filesystem::path> systemFolders();

// Whether the entry for `id` starts at login: the user's entry, else the first
// system-wide one, exists and says neither "Hidden=true" nor
// "X-GNOME-Autostart-enabled=false". An entry that cannot be read starts nothing.
// Throws std::invalid_argument for an `id` that is no file name.
bool isOn(std::string_view id);

// The text of an entry that starts `program` with `argument` under the display `name`,
// with the quoting and escapes the Desktop Entry rules ask for.
std::string text(std::string_view name, const std::filesystem::path& program, std::string_view argument);

// Writes the user's entry for `id` (atomically); throws what the write throws.
void turnOn(std::string_view id, std::string_view name, const std::filesystem::path& program,
            std::string_view argument);
// Removes the user's entry for `id`, or, when a system-wide entry of that name exists,
// writes a user's entry with "Hidden=true" over it. Throws what the file system throws.
void turnOff(std::string_view id, std::string_view name);

}  // namespace larkspur::AutostartEntry
