#include "photos-source/PathNetworkWatch.h"

#include "testing/ScriptedNetwork.h"

#include <gtest/gtest.h>

#include <future>

namespace orrery {
namespace {

namespace net = platform::network;
using namespace std::chrono_literals;

const net::Path satisfied{.status = net::Path::Status::satisfied};
const net::Path unsatisfied{.status = net::Path::Status::unsatisfied};

struct Watch {
    std::shared_ptr<net::ScriptedNetwork> network;
    std::shared_ptr<net::ManualScheduler> scheduler = std::make_shared<net::ManualScheduler>();
    PathNetworkWatch watch;

    explicit Watch(std::optional<net::Path> current = std::nullopt)
        : network(std::make_shared<net::ScriptedNetwork>(current)), watch(network->factory(), scheduler) {}

    // Starts a wait on another thread and returns once its monitor and timer are set.
    std::future<bool> waitInBackground(double seconds, std::stop_token stop = {}) {
        auto result = std::async(std::launch::async, [this, seconds, stop] {
            return watch.waitForNetwork(std::chrono::duration<double>(seconds), stop);
        });
        EXPECT_TRUE(network->waitForStarts(1, 10s));
        EXPECT_TRUE(scheduler->waitForScheduled(1, 10s));
        return result;
    }
};

TEST(PathNetworkWatch, AFirstSatisfiedReportAnswersAtOnce) {
    Watch w(satisfied);
    EXPECT_TRUE(w.watch.waitForNetwork(600s, {}));
    EXPECT_EQ(w.network->cancelled(), 1u);  // the monitor is let go once answered
}

TEST(PathNetworkWatch, ALaterSatisfiedReportAnswersThen) {
    Watch w(unsatisfied);
    auto answer = w.waitInBackground(600);
    for (int i = 0; i < 3; ++i) w.network->report(unsatisfied);
    EXPECT_EQ(answer.wait_for(0s), std::future_status::timeout);
    w.network->report(satisfied);
    EXPECT_TRUE(answer.get());
    // The timer was not withdrawn: it fires later and changes nothing.
    EXPECT_EQ(w.scheduler->advance(600), 1u);
}

TEST(PathNetworkWatch, TheTimeLimitAnswersFalse) {
    Watch w;
    auto answer = w.waitInBackground(600);
    EXPECT_EQ(w.scheduler->delays(), std::vector<double>{600});
    EXPECT_EQ(w.scheduler->advance(599.9), 0u);
    EXPECT_EQ(answer.wait_for(0s), std::future_status::timeout);
    w.scheduler->advance(0.1);
    EXPECT_FALSE(answer.get());
    w.network->report(satisfied);  // too late, and nobody listens
}

TEST(PathNetworkWatch, ALimitOfZeroIsDecidedByWhicheverComesFirst) {
    {
        Watch w(satisfied);  // the report comes as the monitor starts, before the timer
        EXPECT_TRUE(w.watch.waitForNetwork(0s, {}));
    }
    {
        Watch w;
        auto answer = w.waitInBackground(0);
        w.scheduler->advance(0);
        EXPECT_FALSE(answer.get());
    }
}

TEST(PathNetworkWatch, CancellationAnswersFalse) {
    {
        Watch w(satisfied);
        std::stop_source stopped;
        stopped.request_stop();
        EXPECT_FALSE(w.watch.waitForNetwork(600s, stopped.get_token()));
    }
    {
        Watch w(unsatisfied);
        std::stop_source stop;
        auto answer = w.waitInBackground(600, stop.get_token());
        stop.request_stop();
        EXPECT_FALSE(answer.get());
        w.network->report(satisfied);
    }
}

TEST(PathNetworkWatch, RacingFinishesAnswerOnce) {
    // In either order the first finish gives the answer, and the later one changes nothing:
    // the timer still fires, the report finds its monitor let go.
    for (const bool reportFirst : {true, false}) {
        Watch w;
        auto answer = w.waitInBackground(1);
        if (reportFirst) w.network->report(satisfied);
        EXPECT_EQ(w.scheduler->advance(1), 1u);
        if (!reportFirst) {
            ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
            w.network->report(satisfied);
        }
        EXPECT_EQ(answer.get(), reportFirst);
        EXPECT_EQ(w.network->cancelled(), 1u);
    }
    // At the same time, from two threads: one answer either way, given once, and the
    // monitor let go once.
    for (int round = 0; round < 20; ++round) {
        Watch w;
        auto answer = w.waitInBackground(1);
        auto timer = std::async(std::launch::async, [&] { return w.scheduler->advance(1); });
        w.network->report(satisfied);
        EXPECT_EQ(timer.get(), 1u);
        ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
        (void)answer.get();
        EXPECT_EQ(w.network->started(), 1u);
        EXPECT_EQ(w.network->cancelled(), 1u);
        EXPECT_EQ(w.scheduler->pending(), 0u);
    }
}

TEST(PathNetworkWatchLimited, TheFirstReportDecides) {
    struct Case {
        net::Path first;
        bool limited;
    };
    const std::vector<Case> table = {
        {{.status = net::Path::Status::satisfied, .isExpensive = true}, true},
        {{.status = net::Path::Status::satisfied, .isConstrained = true}, true},
        {{.status = net::Path::Status::unsatisfied, .isExpensive = true, .isConstrained = true}, true},
        {{.status = net::Path::Status::satisfied}, false},
    };
    for (const Case& c : table) {
        Watch w(c.first);
        EXPECT_EQ(w.watch.isLimited(), c.limited);
        w.network->report({.isExpensive = !c.limited});  // a second report changes nothing
        EXPECT_EQ(w.scheduler->delays(), std::vector<double>{2.0});
    }
}

TEST(PathNetworkWatchLimited, NoReportWithinTwoSecondsAnswersFalse) {
    Watch w;
    auto answer = std::async(std::launch::async, [&] { return w.watch.isLimited(); });
    ASSERT_TRUE(w.scheduler->waitForScheduled(1, 10s));
    EXPECT_EQ(w.scheduler->advance(1.9), 0u);
    EXPECT_EQ(answer.wait_for(0s), std::future_status::timeout);
    w.scheduler->advance(0.1);
    EXPECT_FALSE(answer.get());
}

}  // namespace
}  // namespace orrery
