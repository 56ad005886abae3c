#pragma once
// The names under which the running application is found on the session bus, without Qt:
// the `orrery` command's verbs call the App Shortcuts with a client that loads no Qt, and
// the objects that serve them (SingleInstance, ShortcutsBus) take their names from here.
#include <string>

namespace orrery::BusNames {

// The App Shortcuts' interface, and the errors of its methods: a refusal, whose message
// tells why nothing was done, and the answer of an instance on its way out.
constexpr const char* shortcutsInterface = "org.orrery.Orrery.Shortcuts";
constexpr const char* refusedError = "org.orrery.Orrery.Shortcuts.Refused";
constexpr const char* closingError = "org.orrery.Orrery.Shortcuts.Closing";

// The object path of the application `id`: "/" and the identifier with "." as "/" and "-"
// as "_" ("/org/orrery/Orrery").
inline std::string objectPath(const std::string& id) {
    std::string path = "/" + id;
    for (char& c : path) {
        if (c == '.') c = '/';
        if (c == '-') c = '_';
    }
    return path;
}

// The App Shortcuts' object ("/org/orrery/Orrery/Shortcuts").
inline std::string shortcutsPath(const std::string& id) { return objectPath(id) + "/Shortcuts"; }

}  // namespace orrery::BusNames
