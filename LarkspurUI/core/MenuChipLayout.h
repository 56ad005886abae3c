#pragma once
// The rows of a menu chip's opened menu, from its sections in display order: a divider
// before every section but the first, a header for a section that has a title and at
// least one choice, then the section's choices. A titled section without choices shows
// neither header nor items; the divider before it stays.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace larkspur::ui {

struct MenuChipSection {
    std::optional<std::string> title;
    std::size_t choices = 0;
};

struct MenuChipRow {
    enum class Kind { divider, header, choice };

    Kind kind = Kind::choice;
    std::size_t section = 0;
    std::size_t choice = 0;  // the choice's place in its section; 0 for the other kinds

    bool operator==(const MenuChipRow&) const = default;
};

std::vector<MenuChipRow> menuChipRows(std::span<const MenuChipSection> sections);

}  // namespace larkspur::ui
