#include "OrreryCore/texts/RoomLine.h"

#include "OrreryCore/Saturating.h"

#include <algorithm>
#include <array>
#include <limits>

namespace orrery {

namespace {

constexpr std::array<std::string_view, 5> roomCases = {"times", "restNeeds", "tight", "many", "restFits"};

constexpr int64_t mostTimes = 20;

// a - b, stopping at the ends of int64_t.
int64_t minus(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The bytes the pending work needs on the drive; nothing when nothing is pending.
int64_t need(int64_t rest, int64_t files, int64_t unit, int64_t reserve) {
    if (rest <= 0) return 0;
    const int64_t perFile = unit >= 2 ? unit : 0;
    const int64_t base = Saturating::add(rest, Saturating::times(files, perFile));
    return Saturating::add(Saturating::add(base, base / 20), reserve);
}

RoomLine byCount(int64_t count) { return count <= mostTimes ? RoomLine::times(count) : RoomLine::many(); }

}  // namespace

std::optional<RoomLine> RoomLine::make(std::optional<int64_t> free, int64_t backup, std::optional<int64_t> rest,
                                       int64_t files, int64_t unit, int64_t reserve) {
    if (!free || !rest) return std::nullopt;
    const int64_t needed = need(*rest, files, unit, reserve);
    if (*free < needed) return restNeeds(minus(needed, *free));
    if (backup <= 0) return std::nullopt;
    // A negative rest would shrink the divisor, down to zero when it cancels the backup.
    const int64_t perCopy = Saturating::add(backup, std::max<int64_t>(*rest, 0));
    // Every backup leaves the reserve free, also when nothing is pending: the copies after
    // the pending work fit only in the room above it.
    const int64_t count = minus(*free, std::max(needed, reserve)) / perCopy;
    if (count <= 0) return *rest <= 0 ? tight() : restFits();
    return byCount(count);
}

std::optional<RoomLine> RoomLine::simple(std::optional<int64_t> free, int64_t backup) {
    if (!free || backup <= 0) return std::nullopt;
    if (*free < backup) return tight();
    return byCount(*free / backup);
}

bool RoomLine::isShort() const {
    return std::holds_alternative<RestNeeds>(value) || std::holds_alternative<Tight>(value);
}

std::string_view RoomLine::caseName() const { return roomCases[value.index()]; }

}  // namespace orrery
