#pragma once
// The symbols the kit's views draw, by the names the views use. Each is either a symbolic
// icon of the Adwaita theme (a file under its scalable folder, bundled in the kit's
// resources from LarkspurUI/symbols/) or a shape the kit draws itself; a name not in the
// table has no symbol, and draws nothing.
#include <optional>
#include <span>
#include <string_view>

namespace larkspur::ui {

struct SymbolSource {
    std::string_view name;
    // The icon's path below the theme's "scalable" folder; empty for a drawn shape.
    std::string_view themeFile;

    bool drawn() const { return themeFile.empty(); }
};

namespace SymbolTable {

// The source of the symbol named `name` (exact spelling), or none.
std::optional<SymbolSource> find(std::string_view name);

// Every symbol of the table.
std::span<const SymbolSource> all();

}  // namespace SymbolTable

}  // namespace larkspur::ui
