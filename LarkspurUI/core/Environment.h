#pragma once
// How a value of the kit's environment (the accent, whether content is drawn offscreen,
// the appearance, ...) is found for one item: the nearest item on the way up that set it,
// starting with the item itself; else the value set on its window's root; else the
// value's default.
#include <optional>
#include <span>

namespace larkspur::ui::Environment {

// `chain` holds what the item and each of its ancestors set, nearest first.
template <class T>
T resolve(std::span<const std::optional<T>> chain, const std::optional<T>& windowRoot, const T& fallback) {
    for (const auto& value : chain)
        if (value) return *value;
    return windowRoot ? *windowRoot : fallback;
}

}  // namespace larkspur::ui::Environment
