/*
 * Flattens sections into one list of rows that refer back to them by index.
 */
#include "LarkspurUI/core/MenuChipLayout.h"

namespace larkspur::ui {

std::vector<MenuChipRow> menuChipRows(std::span<const MenuChipSection> sections) {
    using Kind = MenuChipRow::Kind;
    std::vector<MenuChipRow> rows;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const MenuChipSection& section = sections[s];
        // Carries the index of the section below it: sections of 2 and 1 untitled choices give
        // choice, choice, divider, choice.
        if (s > 0) rows.push_back({.kind = Kind::divider, .section = s});
        if (section.title && section.choices > 0) rows.push_back({.kind = Kind::header, .section = s});
        for (std::size_t c = 0; c < section.choices; ++c) rows.push_back({.kind = Kind::choice, .section = s, .choice = c});
    }
    return rows;
}

}  // namespace larkspur::ui
