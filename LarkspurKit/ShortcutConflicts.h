#pragma once
// Finds the bindings whose shortcuts clash: with each other, or with the shortcuts the
// system already uses.
#include "LarkspurKit/Shortcut.h"
#include "LarkspurKit/ShortcutConflict.h"

#include <map>
#include <set>
#include <vector>

namespace larkspur::ShortcutConflicts {

// For each binding whose shortcut another binding has too: sameAs with the other keys,
// ascending (so a clash marks both). Else, for one whose shortcut is in `taken`: system.
// Bindings without a clash have no entry.
template <class Key>
std::map<Key, ShortcutConflict<Key>> find(const std::map<Key, Shortcut>& bindings, const std::set<Shortcut>& taken) {
    std::map<Key, ShortcutConflict<Key>> found;
    for (const auto& [key, shortcut] : bindings) {
        std::vector<Key> others;  // ascending: the map is ordered by key
        for (const auto& [other, otherShortcut] : bindings) {
            if (other != key && otherShortcut == shortcut) others.push_back(other);
        }
        if (!others.empty()) {
            found.emplace(key, ShortcutConflict<Key>::sameAs(std::move(others)));
        } else if (taken.contains(shortcut)) {
            found.emplace(key, ShortcutConflict<Key>::system());
        }
    }
    return found;
}

}  // namespace larkspur::ShortcutConflicts
