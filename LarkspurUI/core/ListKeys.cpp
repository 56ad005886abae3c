#include "LarkspurUI/core/ListKeys.h"

namespace larkspur::ui {

std::string_view caseName(const ListLayout& layout) {
    static constexpr std::string_view names[] = {"grid", "column", "row"};
    return names[layout.index()];
}

std::optional<int64_t> arrowStep(ListKey key, const ListLayout& layout) {
    const bool vertical = key == ListKey::up || key == ListKey::down;
    const bool back = key == ListKey::up || key == ListKey::left;
    if (!vertical && key != ListKey::left && key != ListKey::right) return std::nullopt;
    int64_t size = 1;
    if (const auto* grid = std::get_if<ListLayouts::Grid>(&layout)) {
        // A grid of one column (or a broken count) steps row by row.
        if (vertical && grid->columns > 1) size = grid->columns;
    } else if (std::holds_alternative<ListLayouts::Column>(layout)) {
        if (!vertical) return std::nullopt;
    } else if (vertical) {
        return std::nullopt;  // a horizontal strip leaves Up and Down to others
    }
    return back ? -size : size;
}

}  // namespace larkspur::ui
