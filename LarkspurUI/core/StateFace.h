#pragma once
// What a state symbol shows: a count of things found, waiting, working, done, waiting for
// the user, or off. Two faces are equal when they are the same case and, for `found`,
// carry the same count.
#include <cstdint>
#include <string_view>
#include <variant>

namespace larkspur::ui {

struct StateFace {
    struct Found {
        int64_t count = 0;
        bool operator==(const Found&) const = default;
    };
    struct Waiting { bool operator==(const Waiting&) const = default; };
    struct Working { bool operator==(const Working&) const = default; };
    struct Done { bool operator==(const Done&) const = default; };
    struct NeedsAction { bool operator==(const NeedsAction&) const = default; };
    struct Off { bool operator==(const Off&) const = default; };
    using Case = std::variant<Found, Waiting, Working, Done, NeedsAction, Off>;

    Case value;

    static StateFace found(int64_t count) { return {Found{count}}; }
    static StateFace waiting() { return {Waiting{}}; }
    static StateFace working() { return {Working{}}; }
    static StateFace done() { return {Done{}}; }
    static StateFace needsAction() { return {NeedsAction{}}; }
    static StateFace off() { return {Off{}}; }

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    // "found", "waiting", "working", "done", "needsAction" or "off".
    std::string_view caseName() const;

    bool operator==(const StateFace&) const = default;
};

}  // namespace larkspur::ui
