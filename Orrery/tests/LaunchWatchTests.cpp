// The termination signals and the session bus's deadline while the application launches,
// each in a process of its own whose signals are blocked, as main blocks them.
#include "Orrery/system/LaunchWatch.h"

#include "Orrery/system/TerminationSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>
#include <cstdlib>
#include <thread>

namespace orrery::test {
namespace {

using namespace std::chrono_literals;

larkspur::Log log() { return larkspur::Log("org.orrery.LaunchWatchTest", "app"); }

// Waits for good, as a launch held by its bus does; only the watch ends it.
[[noreturn]] void holdForGood() {
    for (;;) std::this_thread::sleep_for(1h);
}

TEST(LaunchWatch, ATerminationSignalEndsTheLaunchAtOnceWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(TerminationSignals::name(signal));
        EXPECT_EXIT(
            {
                TerminationSignals::block();
                LaunchWatch watch(log());
                ::kill(::getpid(), signal);
                holdForGood();
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(LaunchWatch, ABusThatHasNotAnsweredByItsDeadlineEndsTheLaunchOneThatAnsweredDoesNot) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TerminationSignals::block();
            LaunchWatch watch(log());
            watch.busBy(std::chrono::steady_clock::now() + 50ms, "the bus did not answer");
            holdForGood();
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            TerminationSignals::block();
            LaunchWatch watch(log());
            watch.busBy(std::chrono::steady_clock::now() + 50ms, "the bus did not answer");
            watch.busAnswered();
            std::this_thread::sleep_for(300ms);
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

// Once the watch has stopped, a signal waits for the event loop's reader.
TEST(LaunchWatch, ASignalAfterTheWatchStoppedIsLeftPending) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TerminationSignals::block();
            LaunchWatch watch(log());
            watch.stop();
            ::kill(::getpid(), SIGTERM);
            std::this_thread::sleep_for(100ms);
            sigset_t pending;
            sigpending(&pending);
            std::exit(sigismember(&pending, SIGTERM) == 1 ? 7 : 8);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace orrery::test
