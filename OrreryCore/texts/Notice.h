#pragma once
// A user notification the engine plans: what happened, and the key that keeps the same
// situation from being told twice.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace orrery {

struct Notice {
    struct Kind {
        // No backup for this many days (always 7 when planned).
        struct Stale {
            int64_t days = 0;
            friend bool operator==(const Stale&, const Stale&) = default;
        };
        // A run left this many files uncopied.
        struct Look {
            int64_t count = 0;
            friend bool operator==(const Look&, const Look&) = default;
        };
        // Check My Backup found this many files needing a look.
        struct CheckLook {
            int64_t count = 0;
            friend bool operator==(const CheckLook&, const CheckLook&) = default;
        };
        // The drive of this display name is full.
        struct Full {
            std::string drive;
            friend bool operator==(const Full&, const Full&) = default;
        };
        // A run did not start on the drive of this display name: it needed `need` bytes
        // (the runs' reserve counted) where `free` were free. The drive is not full.
        struct Room {
            std::string drive;
            int64_t need = 0;
            int64_t free = 0;
            friend bool operator==(const Room&, const Room&) = default;
        };
        using Case = std::variant<Stale, Look, CheckLook, Full, Room>;

        Case value;

        static Kind stale(int64_t days) { return {Stale{days}}; }
        static Kind look(int64_t count) { return {Look{count}}; }
        static Kind checkLook(int64_t count) { return {CheckLook{count}}; }
        static Kind full(std::string drive) { return {Full{std::move(drive)}}; }
        static Kind room(std::string drive, int64_t need, int64_t free) { return {Room{std::move(drive), need, free}}; }

        template <class C> bool is() const { return std::holds_alternative<C>(value); }
        std::string_view caseName() const;

        friend bool operator==(const Kind&, const Kind&) = default;
    };

    Kind kind;
    // The de-duplication key: "full-<backup>" (also a room notice's), "look-<backup>-<digest of the names>",
    // "check-<backup>-<count>" or "stale-<Unix seconds of the last backup>".
    std::string key;

    friend bool operator==(const Notice&, const Notice&) = default;
};

}  // namespace orrery
