#include "platform/volumes/UnmountWarnings.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(UnmountWarningsTest, RecordingSourceDeliversOnlyOnceStarted) {
    RecordingUnmountWarnings warnings;
    std::vector<UnmountWarning> seen;
    EXPECT_FALSE(warnings.announce({.mountPoint = "/media/a", .device = "/dev/sdb1"}));
    warnings.start([&](const UnmountWarning& warning) { seen.push_back(warning); });
    EXPECT_TRUE(warnings.announce({.mountPoint = "/media/a", .device = "/dev/sdb1"}));
    EXPECT_EQ(seen, (std::vector<UnmountWarning>{{.mountPoint = "/media/a", .device = "/dev/sdb1"}}));
}

TEST(UnmountWarningsTest, LiveSourceStartsAndStopsWithoutADesktop) {
    auto warnings = liveUnmountWarnings();
    warnings->start([](const UnmountWarning&) {});
    warnings.reset();  // joins its thread; must not hang whether or not the loop ran yet
    SUCCEED();
}

}  // namespace
}  // namespace platform
