#include "OrreryCore/run/RoomCheck.h"

#include "OrreryCore/Saturating.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace orrery;

TEST(RoomCheck, NeedCountsUnknownSizesAtTheAverageAndAUnitPerCopy) {
    const Plan plan{.copyCount = 12, .knownBytes = 1'000'000'000, .unknownSizes = 2};
    EXPECT_EQ(RoomCheck::averageFileSize(plan), 100'000'000);
    EXPECT_EQ(RoomCheck::need(plan, 1'073'741'824, 4096), 2'333'793'433);
    // A unit of 1 or 0 adds nothing per copy.
    EXPECT_EQ(RoomCheck::need(plan, 0, 1), 1'200'000'000 + 60'000'000);
    EXPECT_EQ(RoomCheck::need(plan, 0, 0), 1'260'000'000);
    // No size known at all: 5,000,000 bytes a file.
    const Plan unknown{.copyCount = 2, .unknownSizes = 2};
    EXPECT_EQ(RoomCheck::need(unknown, 0, 0), 10'500'000);
}

// Sizes may be anything a library tells: the need of huge ones is the largest count, which
// no drive has, never a sum that wrapped round to a small one.
TEST(RoomCheck, NeedOfHugeSizesStopsAtTheLargestCount) {
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    const std::vector<Plan> plans = {
        {.copyCount = 1, .knownBytes = largest},
        {.copyCount = 1, .knownBytes = largest - 100},  // the twentieth and the unit pass the end
        {.copyCount = 3, .knownBytes = largest, .unknownSizes = 2},
        {.copyCount = largest / 2, .knownBytes = 1, .unknownSizes = 0},  // the units alone
    };
    for (const Plan& plan : plans) EXPECT_EQ(RoomCheck::need(plan, 1'073'741'824, 4096), largest) << plan.copyCount;
}

TEST(Saturating, SumsAndProductsStopAtTheEndsOfTheRange) {
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    constexpr int64_t smallest = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(Saturating::add(largest - 1, 1), largest);
    EXPECT_EQ(Saturating::add(largest, 1), largest);
    EXPECT_EQ(Saturating::add(largest, largest), largest);
    EXPECT_EQ(Saturating::add(smallest, -1), smallest);
    EXPECT_EQ(Saturating::add(largest, smallest), -1);
    EXPECT_EQ(Saturating::times(largest / 2, 2), largest - 1);
    EXPECT_EQ(Saturating::times(largest / 2 + 1, 2), largest);
    EXPECT_EQ(Saturating::times(largest, -2), smallest);
    EXPECT_EQ(Saturating::times(smallest, -1), largest);
    EXPECT_EQ(Saturating::times(0, largest), 0);
}
