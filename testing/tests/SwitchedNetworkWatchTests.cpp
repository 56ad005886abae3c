/*
 * Checks that a wait for the network is true when the switch is open, and false when it is closed
 * and the limit passes, the test expires the wait, or a stop is requested.
 */
#include "testing/SwitchedNetworkWatch.h"

#include <gtest/gtest.h>

#include <thread>

using namespace orrery::test;
using namespace std::chrono_literals;

namespace {

TEST(SwitchedNetworkWatch, AnswersAtOnceWhenOpen) {
    SwitchedNetworkWatch watch;
    EXPECT_TRUE(watch.waitForNetwork(600s, {}));
    EXPECT_TRUE(watch.waitForNetwork(0s, {}));
    // Limits are recorded even for waits that are answered at once.
    ASSERT_EQ(watch.limitsAsked().size(), 2u);
    EXPECT_EQ(watch.limitsAsked()[0], 600s);
}

TEST(SwitchedNetworkWatch, ClosedWithoutTimeLeftIsFalse) {
    SwitchedNetworkWatch watch(false);
    EXPECT_FALSE(watch.waitForNetwork(0s, {}));
    EXPECT_FALSE(watch.waitForNetwork(10ms, {}));
}

TEST(SwitchedNetworkWatch, AWaitEndsHowTheTestSays) {
    enum class End { open, expire, stop };
    for (End end : {End::open, End::expire, End::stop}) {
        SwitchedNetworkWatch watch(false);
        std::optional<bool> answer;
        std::jthread waiter([&](std::stop_token stop) { answer = watch.waitForNetwork(600s, stop); });
        // Each case must end a wait already in progress, not one answered on entry.
        ASSERT_TRUE(watch.waitUntilWaiting(1));
        switch (end) {
            case End::open: watch.open(); break;
            case End::expire: watch.expireWaits(); break;
            case End::stop: waiter.request_stop(); break;
        }
        waiter.join();
        // An empty optional equals neither true nor false, so a waiter that never answered fails
        // in all three cases.
        EXPECT_EQ(answer, end == End::open);
        EXPECT_EQ(watch.waiting(), 0);
    }
}

TEST(SwitchedNetworkWatch, ClosingMakesLaterWaitsWait) {
    SwitchedNetworkWatch watch;
    watch.close();
    EXPECT_FALSE(watch.waitForNetwork(0s, {}));
    watch.open();
    EXPECT_TRUE(watch.waitForNetwork(0s, {}));
}

}  // namespace
