/*
 * Pins the values RunSettings takes when given only a layout and a run date, so that a changed
 * default fails here.
 */
#include "OrreryCore/run/RunSettings.h"

#include <gtest/gtest.h>

using namespace orrery;

namespace {

TEST(RunSettings, Defaults) {
    Layout layout = Layout::make(LayoutKind::byDate, Calendar{.timeZone = "Europe/Paris"}, std::nullopt);
    RunSettings settings(layout, Date{1000});
    EXPECT_EQ(settings.layout, layout);
    EXPECT_EQ(settings.runDate, Date{1000});
    EXPECT_FALSE(settings.removedFolder);
    EXPECT_FALSE(settings.includeHidden);
    EXPECT_FALSE(settings.only);
    EXPECT_TRUE(settings.network);
    EXPECT_EQ(settings.atOnce, 3);
    // Seconds convert to milliseconds exactly, and the vector comparison also fixes the order of
    // the delays.
    EXPECT_EQ(settings.retry.delays, (std::vector<std::chrono::milliseconds>{5s, 30s, 120s}));
    EXPECT_EQ(settings.batchFiles, 64);
    // 64 times 1,048,576; floor below is 1024 times that same unit, while startupFloor is a round
    // decimal number.
    EXPECT_EQ(settings.batchBytes, 67'108'864);
    EXPECT_EQ(settings.batchWait, 1s);
    EXPECT_EQ(settings.floor, 1'073'741'824);
    EXPECT_EQ(settings.offlineWait, 600s);
    EXPECT_EQ(settings.startupFloor, 5'000'000'000);
    EXPECT_FALSE(settings.startupFree);
    EXPECT_FALSE(settings.info);
    EXPECT_FALSE(settings.catalogTakenBack);
    EXPECT_TRUE(settings.removalBrake);
    EXPECT_FALSE(settings.missingApproved);
}

}  // namespace
