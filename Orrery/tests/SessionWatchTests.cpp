/*
 * Drives a session watch in virtual time: it looks at the connection at each interval, reports the
 * first loss it finds, and then leaves no timer behind. Destroying the watch ends its looks too.
 */
#include "Orrery/SessionWatch.h"

#include "Orrery/ManualScheduler.h"

#include <gtest/gtest.h>

namespace orrery::test {
namespace {

TEST(SessionWatch, ALostConnectionIsToldOnceWithinAnIntervalAndAKeptOneNever) {
    ManualScheduler scheduler;
    bool connected = true;
    int lost = 0;
    {
        SessionWatch watch(scheduler, [&] { return connected; }, [&] { ++lost; });
        scheduler.advance(10 * SessionWatch::interval);
        EXPECT_EQ(lost, 0);
        connected = false;
        scheduler.advance(SessionWatch::interval);
        EXPECT_EQ(lost, 1);
        scheduler.advance(10 * SessionWatch::interval);
        EXPECT_EQ(lost, 1) << "told once";
        EXPECT_EQ(scheduler.pendingTimers(), 0) << "no more looks once it is lost";
    }

    // A watch that goes stops looking.
    connected = true;
    { SessionWatch watch(scheduler, [&] { return connected; }, [&] { ++lost; }); }
    connected = false;
    // The connection is down now, so a look left over from the destroyed watch would raise the
    // count to 2.
    scheduler.advance(10 * SessionWatch::interval);
    EXPECT_EQ(lost, 1);
}

}  // namespace
}  // namespace orrery::test
