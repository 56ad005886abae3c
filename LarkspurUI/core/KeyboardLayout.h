#pragma once
// The character a key types on the current keyboard layout, so that a shortcut shows as
// the user sees it. The layout is the X server's when one is reachable, else the default
// layout of the environment (XKB_DEFAULT_LAYOUT and its siblings).
#include <cstdint>
#include <optional>
#include <string>

namespace larkspur::ui::KeyboardLayout {

// What the key of the stored key code types with no modifier, as UTF-8, trimmed of blanks,
// line breaks and control characters; none when nothing is left, or when the key code or
// its symbol is unknown.
std::optional<std::string> character(uint16_t keyCode);

// The X key code that types the stored key code's symbol (without modifiers) in the
// current keymap; none when no key does.
std::optional<uint32_t> xKeyCode(uint16_t keyCode);

}  // namespace larkspur::ui::KeyboardLayout
