/*
 * Checks the clocks and the message stream, mostly with real threads. The manual clock tests wait
 * until the clock counts its sleepers before they advance or stop it, so they do not depend on how
 * fast threads start.
 */
#include "LarkspurKit/MessageStream.h"
#include "testing/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace orrery::test;
using namespace std::chrono_literals;
using larkspur::later;

namespace {

TEST(ManualClock, SleepersWakeOnlyWhenTheClockPassesTheirDeadline) {
    ManualClock clock;
    const auto start = clock.now();
    std::atomic<int> woke = 0;
    std::jthread a([&] { if (clock.sleepFor(5s, {})) ++woke; });
    std::jthread b([&] { if (clock.sleepFor(30s, {})) ++woke; });
    // A thread that fell asleep after the advance would count its 5 s from the new time and never
    // wake.
    ASSERT_TRUE(clock.waitForSleepers(2));
    EXPECT_EQ(clock.deadlines(), (std::vector{later(start, 5s), later(start, 30s)}));
    clock.advance(5s);
    a.join();
    EXPECT_EQ(woke, 1);
    EXPECT_EQ(clock.sleepers(), 1);
    // 5 s and 25 s make 30 s: reaching the deadline exactly is enough to wake.
    clock.advance(25s);
    b.join();
    EXPECT_EQ(woke, 2);
    EXPECT_EQ(clock.now() - start, 30s);
}

TEST(ManualClock, AStopEndsASleepWithFalse) {
    ManualClock clock;
    std::stop_source stop;
    // -1 means the sleeper has not answered yet, distinct from 0 for a stopped sleep.
    std::atomic<int> result = -1;
    std::jthread sleeper([&] { result = clock.sleepFor(1h, stop.get_token()) ? 1 : 0; });
    ASSERT_TRUE(clock.waitForSleepers(1));
    stop.request_stop();
    sleeper.join();
    EXPECT_EQ(result, 0);
}

TEST(MessageStream, KeepsOrderAndIgnoresPostsAfterClose) {
    larkspur::MessageStream<int> stream;
    EXPECT_TRUE(stream.post(1));
    EXPECT_TRUE(stream.post(2));
    EXPECT_EQ(stream.receive(), 1);
    EXPECT_EQ(stream.tryReceive(), 2);
    EXPECT_EQ(stream.tryReceive(), std::nullopt);
    stream.close();
    EXPECT_FALSE(stream.post(3));
    // Closed and empty, so receive() returns at once instead of waiting.
    EXPECT_EQ(stream.receive(), std::nullopt);
}

TEST(MessageStream, AWaitingReceiverWakesForPostsAndForAStop) {
    larkspur::MessageStream<int> stream;
    std::jthread producer([&] {
        for (int i = 0; i < 1000; ++i) stream.post(i);
    });
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(stream.receive(), i);
    std::stop_source stop;
    std::jthread stopper([&] { stop.request_stop(); });
    // The stream is empty but still open, so the stop is what ends this wait.
    EXPECT_EQ(stream.receive(stop.get_token()), std::nullopt);
}

TEST(SystemClock, AStopEndsASleepAtOnce) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(larkspur::Clock::system().sleepFor(1h, stop.get_token()));
    EXPECT_TRUE(larkspur::Clock::system().sleepFor(0s, {}));
}

}  // namespace
