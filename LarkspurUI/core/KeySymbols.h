#pragma once
// The fixed table between the family's stored key codes (the original platform's virtual
// key codes, one per physical key of the US layout) and X key symbols, both ways.
#include <cstdint>
#include <optional>

namespace larkspur::ui::KeySymbols {

// The key symbol a stored key code stands for (the lower-case letter for a letter key);
// none for a key the table does not know.
std::optional<uint32_t> symbol(uint16_t keyCode);

// The stored key code of a key symbol; letters in either case. None for a symbol the table
// does not know.
std::optional<uint16_t> keyCode(uint32_t symbol);

}  // namespace larkspur::ui::KeySymbols
