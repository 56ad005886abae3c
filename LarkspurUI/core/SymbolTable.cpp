/*
 * Keeps the symbol names and their sources in one fixed table, which lookups search from the
 * front. The entries are views of string literals, so results stay valid for the whole run.
 */
#include "LarkspurUI/core/SymbolTable.h"

#include <algorithm>
#include <array>

namespace larkspur::ui::SymbolTable {

std::span<const SymbolSource> all() {
    // Static, because the returned span only points at the array and would dangle if it were
    // local. The size is written out: change it with the entries, since too few would still
    // compile and leave blank ones at the end.
    static constexpr std::array<SymbolSource, 20> table{{
        {"checkmark", "actions/object-select-symbolic.svg"},
        {"checkmark.circle.fill", ""},
        {"xmark.circle.fill", ""},
        {"exclamationmark.triangle.fill", "status/dialog-warning-symbolic.svg"},
        {"magnifyingglass", "actions/edit-find-symbolic.svg"},
        {"ellipsis", ""},
        {"chevron.right", "actions/go-next-symbolic.svg"},
        {"chevron.up.chevron.down", ""},
        {"pause.fill", "actions/media-playback-pause-symbolic.svg"},
        {"minus", "actions/list-remove-symbolic.svg"},
        {"key.fill", "status/dialog-password-symbolic.svg"},
        {"folder", "places/folder-symbolic.svg"},
        {"externaldrive", "devices/drive-harddisk-symbolic.svg"},
        {"externaldrive.fill", "devices/drive-removable-media-symbolic.svg"},
        {"doc.on.doc", "actions/edit-copy-symbolic.svg"},
        {"arrow.uturn.backward", "actions/edit-undo-symbolic.svg"},
        {"lock.fill", "status/channel-secure-symbolic.svg"},
        {"plus", "actions/list-add-symbolic.svg"},
        {"hand.tap", "devices/input-mouse-symbolic.svg"},
        {"moon.stars", "status/weather-clear-night-symbolic.svg"},
    }};
    return table;
}

std::optional<SymbolSource> find(std::string_view name) {
    const auto table = all();
    // Compares the name member alone; with a duplicate name, the earlier entry would win.
    const auto it = std::ranges::find(table, name, &SymbolSource::name);
    if (it == table.end()) return std::nullopt;
    return *it;
}

}  // namespace larkspur::ui::SymbolTable
