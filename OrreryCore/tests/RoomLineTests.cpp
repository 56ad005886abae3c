/*
 * Checks which message RoomLine picks for a drive, given its free space, the backup's size and the
 * work still pending. make() takes pending bytes, file count, allocation unit and reserve into
 * account, while simple() only divides free space by backup size. The tables sit on the
 * boundaries, where one byte or one copy changes the answer, and include unknown, zero, negative
 * and huge values.
 */
#include "OrreryCore/texts/RoomLine.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace orrery;

namespace orrery {
// GoogleTest finds this by argument-dependent lookup, so it has to be in the namespace of RoomLine
// and not in the unnamed one below. Without it a failed comparison would not show the case name
// and its number.
static void PrintTo(const RoomLine& line, std::ostream* out) {
    *out << line.caseName();
    if (const auto* times = std::get_if<RoomLine::Times>(&line.value)) *out << "(" << times->count << ")";
    if (const auto* needs = std::get_if<RoomLine::RestNeeds>(&line.value)) *out << "(" << needs->bytes << ")";
}
}  // namespace orrery

namespace {

// Decimal, unlike the reserve of 1 << 30 in some rows, which is 1,073,741,824 bytes.
constexpr int64_t GB = 1'000'000'000;
constexpr int64_t mostBytes = std::numeric_limits<int64_t>::max();
constexpr std::optional<int64_t> unknown = std::nullopt;

// The pending bytes plus one unit per file are raised by a twentieth, then the reserve is added.
// In the worked example, 1,000,000 + 10 × 4096 = 1,040,960 becomes 1,093,008, which is 93,008 more
// than is free. What remains after the need is divided by backup plus rest: 1205 - 105 = 1100
// gives one more copy, 1204 none. A negative rest counts as zero, so 100 / 50 gives two copies.
TEST(RoomLine, Make) {
    struct Row {
        const char* name;
        std::optional<int64_t> free;
        int64_t backup;
        std::optional<int64_t> rest;
        int64_t files;
        int64_t unit;
        int64_t reserve;
        std::optional<RoomLine> expected;
    };
    // With rest 100 and nothing else pending, the rest needs 105 and each copy of the
    // 1,000-byte backup plus the rest takes 1,100.
    const Row rows[] = {
        {"ten copies fit", 100 * GB, 10 * GB, 0, 0, 0, 0, RoomLine::times(10)},
        {"thirty copies fit", 300 * GB, 10 * GB, 0, 0, 0, 0, RoomLine::many()},
        {"not one copy fits, nothing pending", 8 * GB, 10 * GB, 0, 0, 0, 0, RoomLine::tight()},
        {"the worked example", 1'000'000, 10 * GB, 1'000'000, 10, 4096, 0, RoomLine::restNeeds(93'008)},
        {"unit 1 counts no allowance", 1000, 10, 1000, 10, 1, 0, RoomLine::restNeeds(50)},
        {"unit 2 counts 2 bytes a file", 1000, 10, 1000, 10, 2, 0, RoomLine::restNeeds(71)},
        {"the reserve is needed too", 105, 1000, 100, 0, 0, 1, RoomLine::restNeeds(1)},
        {"the rest fits, one more copy does not", 1204, 1000, 100, 0, 0, 0, RoomLine::restFits()},
        {"exactly one more copy", 1205, 1000, 100, 0, 0, 0, RoomLine::times(1)},
        {"twenty more copies", 105 + 20 * 1100, 1000, 100, 0, 0, 0, RoomLine::times(20)},
        {"twenty-one more copies", 105 + 21 * 1100, 1000, 100, 0, 0, 0, RoomLine::many()},
        {"backup 0 with room for the rest", 1000, 0, 100, 0, 0, 0, std::nullopt},
        {"backup 0 without room for the rest", 100, 0, 100, 0, 0, 0, RoomLine::restNeeds(5)},
        {"free unknown", unknown, 1000, 100, 0, 0, 0, std::nullopt},
        {"rest unknown", 100 * GB, 1000, unknown, 0, 0, 0, std::nullopt},
        {"a negative rest needs nothing and leaves the divisor alone", 100, 50, -50, 0, 0, 0, RoomLine::times(2)},
        // 1.58 GB free for a 305 MB backup: five copies fit in the drive, one above the 1 GiB
        // every backup leaves free.
        {"nothing pending counts above the reserve", 1'580'000'000, 305'000'000, 0, 0, 0, 1 << 30, RoomLine::times(1)},
        {"nothing pending, the reserve leaves no copy", 1'300'000'000, 305'000'000, 0, 0, 0, 1 << 30, RoomLine::tight()},
        {"a negative rest keeps the reserve", 100, 50, -50, 0, 0, 60, RoomLine::tight()},
        {"huge pending work saturates instead of wrapping", 0, 1, mostBytes, 10, 4096, mostBytes, RoomLine::restNeeds(mostBytes)},
        {"everything huge", mostBytes, mostBytes, mostBytes, mostBytes, mostBytes, mostBytes, RoomLine::restFits()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RoomLine::make(row.free, row.backup, row.rest, row.files, row.unit, row.reserve), row.expected)
            << row.name;
}

TEST(RoomLine, Simple) {
    struct Row {
        std::optional<int64_t> free;
        int64_t backup;
        std::optional<RoomLine> expected;
    };
    // The count is rounded down: 20,900 / 1000 gives 20, the highest number that is named, and 21
    // becomes many(). A backup size of zero or less gives no line, as there is nothing to divide
    // by.
    const Row rows[] = {
        {1000, 1000, RoomLine::times(1)},   {20'900, 1000, RoomLine::times(20)}, {21'000, 1000, RoomLine::many()},
        {999, 1000, RoomLine::tight()},     {unknown, 1000, std::nullopt},       {1000, 0, std::nullopt},
        {1000, -5, std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RoomLine::simple(row.free, row.backup), row.expected) << row.free.value_or(-1) << " " << row.backup;
}

// restFits() does not count as short even though no further full copy fits, because the pending
// work still does.
TEST(RoomLine, OnlyNeedsAndTightAreShort) {
    EXPECT_TRUE(RoomLine::restNeeds(1).isShort());
    EXPECT_TRUE(RoomLine::tight().isShort());
    EXPECT_FALSE(RoomLine::times(1).isShort());
    EXPECT_FALSE(RoomLine::many().isShort());
    EXPECT_FALSE(RoomLine::restFits().isShort());
}

}  // namespace
