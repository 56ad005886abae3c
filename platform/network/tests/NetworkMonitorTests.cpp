#include "platform/network/NetworkMonitor.h"

#include "LarkspurKit/SettleOnce.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace platform::network {
namespace {

using namespace std::chrono_literals;

TEST(LiveNetworkMonitor, ReportsTheCurrentPathWhenStarted) {
    auto first = std::make_shared<larkspur::SettleOnce<Path>>();
    auto monitor = makeLiveMonitor();
    monitor->start([first](const Path& path) { first->settle(path); });
    auto path = first->waitFor(10s);
    ASSERT_TRUE(path) << "no report from the system's network monitor";
    EXPECT_FALSE(path->isConstrained);
    monitor->cancel();
}

TEST(LiveScheduler, RunsBlocksInDeadlineOrder) {
    // The scheduler's one thread is held by a first block until both later blocks are
    // due, so the order they run in shows the deadline order and not the moment each
    // was handed over, however slowly the machine runs the test.
    std::mutex mutex;
    std::vector<int> order;
    auto release = std::make_shared<larkspur::SettleOnce<bool>>();
    auto done = std::make_shared<larkspur::SettleOnce<bool>>();
    auto scheduler = liveScheduler();
    scheduler->after(0, [release] { release->waitFor(10s); });
    scheduler->after(0.02, [&, done] {
        {
            std::scoped_lock lock(mutex);
            order.push_back(2);
        }
        done->settle(true);
    });
    scheduler->after(0.01, [&] {
        std::scoped_lock lock(mutex);
        order.push_back(1);
    });
    std::this_thread::sleep_for(50ms);
    release->settle(true);
    ASSERT_TRUE(done->waitFor(10s));
    std::scoped_lock lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace platform::network
