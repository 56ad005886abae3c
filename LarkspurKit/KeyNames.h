#pragma once
// The names of keys by their virtual key codes. Key codes are the family's stored form:
// the original platform's codes of the hardware keys, independent of the layout.
#include <cstdint>
#include <optional>
#include <string>

namespace larkspur::KeyNames {

// The modifier keys: codes 54 to 63 (the Command, Shift, Caps Lock, Option, Control and
// Function keys).
bool isModifierKey(int64_t keyCode);

// "F1" to "F20" for a function key, else nothing.
std::optional<std::string> functionName(int64_t keyCode);

// The display name of a key: a special key's symbol or name ("←", "Space", "F5"); else
// the character the layout types for it, upper-cased; else its US-layout name ("A", "/");
// else "#" and the code ("#10"). An empty typed text counts as none.
std::string name(int64_t keyCode, const std::optional<std::string>& typed = std::nullopt);

}  // namespace larkspur::KeyNames
