#include "platform/network/NetworkMonitor.h"
#include "platform/network/ScriptedNetwork.h"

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

TEST(ManualScheduler, RunsOnlyWhatIsDueInDeadlineOrder) {
    ManualScheduler scheduler;
    std::vector<int> ran;
    scheduler.after(2, [&] { ran.push_back(2); });
    scheduler.after(1, [&] { ran.push_back(1); });
    scheduler.after(-1, [&] { ran.push_back(0); });
    EXPECT_EQ(scheduler.advance(0), 1u);
    EXPECT_EQ(scheduler.advance(1.5), 1u);
    EXPECT_EQ(scheduler.advance(0.5), 1u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(scheduler.delays(), (std::vector<double>{2, 1, -1}));
}

TEST(ScriptedNetwork, ReportsToStartedMonitorsUntilCancelled) {
    auto network = std::make_shared<ScriptedNetwork>(Path{.status = Path::Status::unsatisfied});
    std::vector<Path> seen;
    auto monitor = network->factory()();
    monitor->start([&](const Path& path) { seen.push_back(path); });
    network->report({.status = Path::Status::satisfied});
    monitor->cancel();
    network->report({.status = Path::Status::unsatisfied, .isExpensive = true});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].status, Path::Status::satisfied);
    EXPECT_EQ(network->cancelled(), 1u);
}

}  // namespace
}  // namespace platform::network
