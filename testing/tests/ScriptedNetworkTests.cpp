/*
 * Drives a hand-advanced scheduler and a scripted network path, then checks which callbacks ran
 * and in what order.
 */
#include "testing/ScriptedNetwork.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::network {
namespace {

TEST(ManualScheduler, RunsOnlyWhatIsDueInDeadlineOrder) {
    ManualScheduler scheduler;
    std::vector<int> ran;
    scheduler.after(2, [&] { ran.push_back(2); });
    scheduler.after(1, [&] { ran.push_back(1); });
    scheduler.after(-1, [&] { ran.push_back(0); });
    EXPECT_EQ(scheduler.advance(0), 1u);
    // Advances add up: 1.5 runs the callback due at 1, and 0.5 more reaches exactly 2, which
    // already counts as due.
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
    // One path came from the start itself and one from the satisfied report; the report after the
    // cancel must not add a third.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].status, Path::Status::satisfied);
    EXPECT_EQ(network->cancelled(), 1u);
}

}  // namespace
}  // namespace platform::network
