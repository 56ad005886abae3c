#include "LarkspurUI/core/UndoClock.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace larkspur::ui {
namespace {

// A host of one undo line over virtual time: the note shown, the lines' comings and
// goings reported to the clock, and the hide step clearing the note it was armed for.
struct Host {
    double now = 0;
    int nextTimer = 0;
    std::map<int, std::pair<double, std::function<void()>>> timers;  // id -> due, action
    std::optional<std::string> shown;
    std::vector<std::string> hidden;

    UndoClock clock{[this](UndoClock::Seconds delay, std::function<void()> then) {
                        const int id = nextTimer++;
                        timers[id] = {now + delay.count(), std::move(then)};
                        return [this, id] { timers.erase(id); };
                    },
                    [this](const std::string& armed) {
                        if (!UndoClock::hides(shown, armed)) return;
                        hidden.push_back(*shown);
                        const std::string gone = *shown;
                        shown.reset();
                        clock.disappeared(gone);
                    }};

    void advance(double seconds) {
        const double until = now + seconds;
        for (;;) {
            auto due = timers.end();
            for (auto it = timers.begin(); it != timers.end(); ++it)
                if (it->second.first <= until && (due == timers.end() || it->second.first < due->second.first)) due = it;
            if (due == timers.end()) break;
            now = due->second.first;
            auto action = std::move(due->second.second);
            timers.erase(due);
            action();
        }
        now = until;
    }
};

TEST(UndoClock, ANoteLeftAloneIsHiddenSixSecondsAfterItCameAndTheTimerIsSpent) {
    Host host;
    host.shown = "a";
    host.clock.appeared("a");
    EXPECT_EQ(host.clock.armedFor(), "a");
    host.advance(5.99);
    EXPECT_EQ(host.shown, "a");
    host.advance(0.02);
    EXPECT_EQ(host.shown, std::nullopt);
    EXPECT_EQ(host.hidden, std::vector<std::string>{"a"});
    EXPECT_EQ(host.clock.armedFor(), std::nullopt);
    EXPECT_TRUE(host.timers.empty());
}

TEST(UndoClock, ReplacingANoteHidesTheNewOneSixSecondsAfterItCameWhateverTheOrderOfTheReports) {
    for (const bool oldLeavesFirst : {true, false}) {
        SCOPED_TRACE(oldLeavesFirst ? "old line left first" : "new line came first");
        Host host;
        host.shown = "a";
        host.clock.appeared("a");
        host.advance(2);
        host.shown = "b";
        if (oldLeavesFirst) {
            host.clock.disappeared("a");
            host.clock.appeared("b");
        } else {
            host.clock.appeared("b");
            host.clock.disappeared("a");  // must not cancel b's clock
        }
        EXPECT_EQ(host.clock.armedFor(), "b");
        EXPECT_EQ(host.timers.size(), 1U);  // a's timer went when b's was armed
        host.advance(5.9);
        EXPECT_EQ(host.shown, "b");
        host.advance(0.2);
        EXPECT_EQ(host.shown, std::nullopt);
        EXPECT_EQ(host.hidden, std::vector<std::string>{"b"});
    }
}

TEST(UndoClock, ALineLeavingEarlyStopsItsClockAndATimerForANoteNoLongerShownChangesNothing) {
    Host host;
    host.shown = "a";
    host.clock.appeared("a");
    host.shown.reset();  // undone, or cleared by the host
    host.clock.disappeared("a");
    EXPECT_TRUE(host.timers.empty());
    EXPECT_EQ(host.clock.armedFor(), std::nullopt);

    // The hide step's rule on its own: only the very note it was armed for is cleared.
    EXPECT_TRUE(UndoClock::hides("a", "a"));
    EXPECT_FALSE(UndoClock::hides("b", "a"));
    EXPECT_FALSE(UndoClock::hides(std::nullopt, "a"));
}

TEST(UndoClock, ItsEndCancelsThePendingTimer) {
    bool cancelled = false;
    {
        UndoClock clock([&](UndoClock::Seconds, std::function<void()>) { return [&] { cancelled = true; }; },
                        [](const std::string&) {});
        clock.appeared("a");
    }
    EXPECT_TRUE(cancelled);
}

}  // namespace
}  // namespace larkspur::ui
