#pragma once
// Recognises a change of a permission's grant while it is watched: each check of the live
// state passes through update(), which tells a real transition from a repeat.
#include <optional>

namespace larkspur {

struct GrantWatch {
    enum class Change {
        landed,  // just granted
        lost,    // just withdrawn
    };

    std::optional<bool> granted;  // none until the first check

    // Keeps `now` and answers the change from a known earlier state: true to false is
    // lost, false to true landed; a repeat, or the first state, is no change.
    std::optional<Change> update(bool now) {
        const std::optional<bool> before = granted;
        granted = now;
        if (!before || *before == now) return std::nullopt;
        return now ? Change::landed : Change::lost;
    }

    friend bool operator==(const GrantWatch&, const GrantWatch&) = default;
};

}  // namespace larkspur
