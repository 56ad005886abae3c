#pragma once
// The shortcuts the desktop itself has switched on, so that a shortcut field can warn
// about a clash. No source covers every desktop: GNOME's key-binding settings (its window
// manager's and its media keys') are read when installed; elsewhere the list is empty.
#include "LarkspurKit/Shortcut.h"

#include <optional>
#include <set>
#include <string_view>

namespace larkspur::ui::SystemShortcuts {

// The desktop's enabled shortcuts that the family's key codes can name; empty on any
// failure.
std::set<Shortcut> taken();

// The shortcut of an accelerator text such as "<Super>Left" or "<Primary><Shift>k"; none
// for "disabled", an empty text, a modifier other than Control, Alt, Shift or Super, or a
// key without a stored key code.
std::optional<Shortcut> fromAccelerator(std::string_view accelerator);

}  // namespace larkspur::ui::SystemShortcuts
