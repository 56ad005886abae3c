#pragma once
// The drive card's verdict on the drive's room: how many more copies of the backup fit,
// or how many bytes the pending work still lacks.
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace orrery {

struct RoomLine {
    // After the pending work there is room for the whole backup this many more times (1...20).
    struct Times {
        int64_t count = 0;
        friend bool operator==(const Times&, const Times&) = default;
    };
    // The pending work does not fit: this many more bytes are needed.
    struct RestNeeds {
        int64_t bytes = 0;
        friend bool operator==(const RestNeeds&, const RestNeeds&) = default;
    };
    // Nothing pending, and less room left than one more copy of the backup.
    struct Tight { friend bool operator==(const Tight&, const Tight&) = default; };
    // Room for the whole backup more than 20 times.
    struct Many { friend bool operator==(const Many&, const Many&) = default; };
    // The pending work fits, but not one more copy of the backup after it.
    struct RestFits { friend bool operator==(const RestFits&, const RestFits&) = default; };
    using Case = std::variant<Times, RestNeeds, Tight, Many, RestFits>;

    Case value;

    static RoomLine times(int64_t count) { return {Times{count}}; }
    static RoomLine restNeeds(int64_t bytes) { return {RestNeeds{bytes}}; }
    static RoomLine tight() { return {Tight{}}; }
    static RoomLine many() { return {Many{}}; }
    static RoomLine restFits() { return {RestFits{}}; }

    // The verdict with pending work: `free` the drive's free bytes, `backup` the bytes the
    // backup takes, `rest` the bytes the next run would copy in `files` files, `unit` the
    // drive's allocation unit and `reserve` the bytes a run leaves free. The pending work
    // needs its bytes, one unit a file (for a unit of 2 or more), a twentieth more, and the
    // reserve; nothing pending needs nothing, and the copies counted after it fit above the
    // reserve all the same. None when `free` or `rest` is unknown, or
    // when the work fits and the backup's size is unknown. A negative `rest` counts as
    // none, and sums stop at the ends of int64_t rather than wrap.
    static std::optional<RoomLine> make(std::optional<int64_t> free, int64_t backup, std::optional<int64_t> rest,
                                        int64_t files, int64_t unit, int64_t reserve);

    // The verdict without pending work; none when `free` is unknown or `backup` is not positive.
    static std::optional<RoomLine> simple(std::optional<int64_t> free, int64_t backup);

    // True for restNeeds and tight.
    bool isShort() const;

    std::string_view caseName() const;

    friend bool operator==(const RoomLine&, const RoomLine&) = default;
};

}  // namespace orrery
