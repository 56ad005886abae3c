/*
 * Looks up a menu entry by id, depth first, checking each entry before its children and returning
 * null when none matches.
 */
#include "platform/tray/StatusItem.h"

namespace platform::tray {

namespace {

const MenuEntry* findIn(const std::vector<MenuEntry>& entries, int id) {
    for (const MenuEntry& entry : entries) {
        if (entry.id == id) return &entry;
        if (const MenuEntry* inner = findIn(entry.children, id)) return inner;
    }
    return nullptr;
}

}  // namespace

const MenuEntry* Menu::find(int id) const { return findIn(entries, id); }

}  // namespace platform::tray
