#pragma once
// Why a binding's shortcut clashes: other bindings use it too, or the system does.
#include <string_view>
#include <variant>
#include <vector>

namespace larkspur {

template <class Key>
struct ShortcutConflict {
    struct SameAs {  // the other bindings with this shortcut, their keys in ascending order
        std::vector<Key> keys;
        friend bool operator==(const SameAs&, const SameAs&) = default;
    };
    struct System {  // the system already uses the shortcut
        friend bool operator==(const System&, const System&) = default;
    };
    using Case = std::variant<SameAs, System>;

    Case value;

    static ShortcutConflict sameAs(std::vector<Key> keys) { return {SameAs{std::move(keys)}}; }
    static ShortcutConflict system() { return {System{}}; }

    std::string_view caseName() const { return value.index() == 0 ? "sameAs" : "system"; }
    friend bool operator==(const ShortcutConflict&, const ShortcutConflict&) = default;
};

}  // namespace larkspur
