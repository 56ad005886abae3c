#include "platform/volumes/UnmountWarnings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace platform {
namespace {

TEST(UnmountWarningsTest, LiveSourceStartsAndStopsWithoutADesktop) {
    // Stopped right after its start (its loop perhaps not running yet) or never started:
    // each stop returns, and no warning comes without an unmount. The rounds run on a
    // thread of their own, so that a hang fails the test instead of stalling it.
    auto warned = std::make_shared<std::atomic<int>>(0);
    auto rounds = std::make_shared<std::promise<void>>();
    std::future<void> done = rounds->get_future();
    std::thread([rounds, warned] {
        for (int round = 0; round < 20; ++round) {
            auto warnings = liveUnmountWarnings();
            if (round % 4 != 3) warnings->start([warned](const UnmountWarning&) { ++*warned; });
            warnings.reset();
        }
        rounds->set_value();
    }).detach();
    ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "stopping the live source hangs";
    EXPECT_EQ(warned->load(), 0);
}

}  // namespace
}  // namespace platform
