/*
 * Checks that an announcement made before a handler is started returns false and is not kept for
 * later, while one made after the start returns true and reaches the handler with its fields
 * unchanged.
 */
#include "testing/RecordingUnmountWarnings.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(RecordingUnmountWarnings, DeliversOnlyOnceStarted) {
    RecordingUnmountWarnings warnings;
    std::vector<UnmountWarning> seen;
    EXPECT_FALSE(warnings.announce({.mountPoint = "/media/a", .device = "/dev/sdb1"}));
    warnings.start([&](const UnmountWarning& warning) { seen.push_back(warning); });
    EXPECT_TRUE(warnings.announce({.mountPoint = "/media/a", .device = "/dev/sdb1"}));
    EXPECT_EQ(seen, (std::vector<UnmountWarning>{{.mountPoint = "/media/a", .device = "/dev/sdb1"}}));
}

}  // namespace
}  // namespace platform
