/*
 * Turns opening at login on and off through desktop entry files, and reads them back to tell which
 * holds. The identifier becomes a file name, looked for first in the user's folder and then in the
 * system-wide ones. Turning on writes an entry with the quoted command; turning off deletes it or
 * covers a system-wide one with a hidden entry. Nothing is kept in memory, so each question reads
 * the disk.
 */
#include "LarkspurKit/AutostartEntry.h"

#include "LarkspurKit/AtomicWrite.h"
#include "LarkspurKit/XdgFolders.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace larkspur::AutostartEntry {
namespace {

namespace fs = std::filesystem;

std::string fileName(std::string_view id) {
    // The length 2 keeps the NUL in the set; a plain literal would end before it.
    if (id.empty() || id == "." || id == ".." || id.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        throw std::invalid_argument("not an identifier for an autostart entry: " + std::string(id));
    return std::string(id) + ".desktop";
}

std::optional<fs::path> systemEntry(const std::string& name) {
    for (const fs::path& folder : systemFolders()) {
        std::error_code error;
        // A folder that cannot be looked at counts as one without the entry, and the search goes
        // on.
        if (fs::exists(folder / name, error)) return folder / name;
    }
    return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") + 1 - first);
}

// Whether the [Desktop Entry] group of the file says it starts at login.
bool startsAtLogin(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return false;
    bool inEntry = false;
    // An entry with neither key starts. Nothing sets this back, so "Hidden=true" followed by
    // "Hidden=false" is still off.
    bool on = true;
    for (std::string line; std::getline(in, line);) {
        const std::string_view view = trimmed(line);
        if (view.starts_with('[')) {
            // Another header ends the group, so the keys of an action group do not count.
            inEntry = view == "[Desktop Entry]";
            continue;
        }
        const size_t equals = view.find('=');
        if (!inEntry || equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(view.substr(0, equals));
        const std::string_view value = trimmed(view.substr(equals + 1));
        if ((key == "Hidden" && value == "true") || (key == "X-GNOME-Autostart-enabled" && value == "false"))
            on = false;
    }
    return on && !in.bad();
}

// An argument as the Exec key quotes it: in double quotes, with `"`, "`", "$" and "\"
// escaped, when it holds a reserved character.
std::string execArgument(std::string_view argument) {
    // An empty argument needs the quotes, or it would vanish from the command.
    if (!argument.empty() && argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string_view::npos)
        return std::string(argument);
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

// A value as a desktop entry's string type writes it.
std::string escaped(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Quoting comes first and the string escapes last, since a reader undoes them in the opposite
// order. The argument $x becomes "\$x" with its quotes and then "\\$x" in the file; 50% becomes
// 50%%, as a lone % starts a field code.
std::string execLine(const fs::path& program, std::string_view argument) {
    std::string command = execArgument(program.string()) + ' ' + execArgument(argument);
    std::string fieldCodesEscaped;
    for (char c : command) fieldCodesEscaped += c == '%' ? std::string("%%") : std::string(1, c);
    return escaped(fieldCodesEscaped);
}

}  // namespace

fs::path userFolder() { return XdgFolders::folder("XDG_CONFIG_HOME", ".config") / "autostart"; }

std::vector<fs::path> systemFolders() {
    const char* variable = std::getenv("XDG_CONFIG_DIRS");
    const std::string_view dirs = variable != nullptr && *variable != '\0' ? variable : "/etc/xdg";
    std::vector<fs::path> folders;
    // With "/a::b:/c" this gives /a/autostart and /c/autostart: the empty and the relative piece
    // are dropped.
    for (size_t start = 0; start <= dirs.size();) {
        const size_t colon = std::min(dirs.find(':', start), dirs.size());
        if (const fs::path dir(dirs.substr(start, colon - start)); dir.is_absolute()) folders.push_back(dir / "autostart");
        start = colon + 1;
    }
    return folders;
}

bool isOn(std::string_view id) {
    const std::string name = fileName(id);
    std::error_code error;
    // The user's entry decides as soon as it exists, even when it says off; turnOff() relies on
    // this.
    if (const fs::path own = userFolder() / name; fs::exists(own, error)) return startsAtLogin(own);
    const auto system = systemEntry(name);
    return system && startsAtLogin(*system);
}

std::string text(std::string_view name, const fs::path& program, std::string_view argument) {
    return "[Desktop Entry]\nType=Application\nName=" + escaped(name) + "\nExec=" + execLine(program, argument) + "\n";
}

void turnOn(std::string_view id, std::string_view name, const fs::path& program, std::string_view argument) {
    writeAtomically(userFolder() / fileName(id), text(name, program, argument));
}

void turnOff(std::string_view id, std::string_view name) {
    const std::string file = fileName(id);
    // Deleting the user's entry alone would let the system-wide one start the program again.
    if (systemEntry(file)) {
        writeAtomically(userFolder() / file, "[Desktop Entry]\nType=Application\nName=" + escaped(name) + "\nHidden=true\n");
    } else {
        // A missing file is no error here, so turning off twice does not throw.
        fs::remove(userFolder() / file);
    }
}

}  // namespace larkspur::AutostartEntry
