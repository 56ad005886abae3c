/*
 * Checks the recording watches that other tests use in place of the live ones for volumes, waking
 * and power. Each recorder hands out a watch through value(), and the test then triggers events on
 * the recorder itself. The tests pin down who is called, in which order, and that a stopped
 * watcher hears nothing more.
 */
#include "testing/model/RecordingPowerWatch.h"
#include "testing/model/RecordingVolumeWatch.h"
#include "testing/model/RecordingWakeWatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orrery;

namespace {

TEST(RecordingVolumeWatch, EachWatcherHearsItsThreeCallbacksUntilItsStopRuns) {
    RecordingVolumeWatch volumes;
    std::vector<std::string> heard;
    // The returned callback outlives this call, so it copies who and what and refers only to
    // heard.
    const auto record = [&](std::string who, std::string what) {
        return [&heard, who, what](const std::string& path) { heard.push_back(who + " " + what + " " + path); };
    };
    const VolumeWatch watch = volumes.value();
    auto stopA = watch.watch(record("a", "mounted"), record("a", "will"), record("a", "unmounted"));
    auto stopB = watch.watch(record("b", "mounted"), record("b", "will"), record("b", "unmounted"));
    EXPECT_EQ(volumes.watching(), 2u);

    volumes.mount("/media/me/One");
    volumes.willUnmount("/media/me/One");
    stopA();
    stopA();  // a second call removes nothing more
    volumes.unmount("/media/me/One");
    EXPECT_EQ(heard, (std::vector<std::string>{"a mounted /media/me/One", "b mounted /media/me/One",
                                               "a will /media/me/One", "b will /media/me/One",
                                               "b unmounted /media/me/One"}));
    EXPECT_EQ(volumes.watching(), 1u);
    stopB();
    EXPECT_EQ(volumes.watching(), 0u);
}

// The first callback stops the second watcher in the middle of a wake, so the recorder must notice
// removals while it is still going through its watchers. stopSecond is captured by reference
// because it is assigned only after the first watcher is registered, and it must be set before the
// first wake.
TEST(RecordingWakeWatch, AWatcherStoppedByAnEarlierCallbackOfTheSameWakeIsNotCalled) {
    RecordingWakeWatch wake;
    WakeWatch::Stop stopSecond;
    int first = 0;
    int second = 0;
    auto stopFirst = wake.value().watch([&] {
        ++first;
        stopSecond();
    });
    stopSecond = wake.value().watch([&] { ++second; });
    wake.wake();
    wake.wake();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    stopFirst();
    wake.wake();
    EXPECT_EQ(first, 2);
}

TEST(RecordingPowerWatch, TheNewStateIsWhatNowAnswersWhenChangedIsCalled) {
    RecordingPowerWatch power({.battery = true});
    const PowerWatch watch = power.value();
    EXPECT_EQ(watch.now(), (Power{.battery = true, .lowPower = false}));
    std::vector<Power> seen;
    auto stop = watch.watch([&] { seen.push_back(watch.now()); });
    power.set({.battery = true, .lowPower = true});
    stop();
    // With the watcher stopped this adds nothing to seen, yet now() still follows the new state.
    power.set({});
    EXPECT_EQ(seen, (std::vector<Power>{{.battery = true, .lowPower = true}}));
    EXPECT_EQ(watch.now(), Power{});
}

}  // namespace
