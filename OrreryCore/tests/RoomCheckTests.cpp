#include "OrreryCore/RoomCheck.h"

#include <gtest/gtest.h>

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
