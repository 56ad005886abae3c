/*
 * Drives the notch controller through fakes and checks what it publishes, how it sizes its two
 * panels and when it acts. Rig ties the controller's inputs to plain fields: a test changes a
 * field, then calls the controller, raises a panel event or lets time pass. Time moves only
 * through ManualTasks::advance, which runs delayed work at its own due moment, so delays can be
 * checked to a hundredth of a second. Results are read from the state, the published views, the
 * panel records and the claim messages.
 */
#include "Orrery/views/core/NotchController.h"

#include "LarkspurKit/NotchLayout.h"
#include "LarkspurUI/core/Motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace orrery::views {
namespace {

using larkspur::Size;
using larkspur::ui::Frame;
using larkspur::ui::NotchClaimer;
using larkspur::ui::NotchGeometry;
using Live = NotchPlan::Live;

// A clock that moves only when the tasks below move it, by whole nanoseconds.
class TestClock final : public larkspur::Clock {
public:
    Instant now() const override { return now_; }
    // Nothing here waits by sleeping: delays go through NotchTasks, so this returns at once and
    // leaves the time as it is.
    bool sleepFor(Duration, std::stop_token) override { return false; }
    // Public because ManualTasks writes it directly.
    Instant now_ = Instant{} + std::chrono::hours(24);
};

std::chrono::nanoseconds nanos(double seconds) {
    // Rounds to the nearest nanosecond and does not cut off. Tests add steps such as 3.39 and 0.01
    // and expect to land exactly on 3.4; a step cut short could leave the due task waiting.
    return std::chrono::round<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

// One-shot tasks on the test clock: run in the order of their time, then of their making.
class ManualTasks final : public NotchTasks {
public:
    explicit ManualTasks(TestClock& clock) : clock_(clock) {}

    Cancel after(double seconds, std::function<void()> task) override {
        // A negative delay counts as zero. The due time is fixed from the clock now, and next_
        // lets tasks with equal due times run in the order they were made.
        auto entry =
            std::make_shared<Entry>(Entry{clock_.now_ + nanos(std::max(0.0, seconds)), next_++, std::move(task)});
        entries_.push_back(entry);
        // Cancelling empties the task and leaves the entry for advance() to sweep out. The weak
        // pointer makes a cancel that comes after the task has finished, or after the list is
        // gone, do nothing.
        return [weak = std::weak_ptr<Entry>(entry)] {
            if (auto entry = weak.lock()) entry->task = nullptr;
        };
    }

    // Moves time forward by `seconds`, running every task that comes due on the way at its
    // own time.
    void advance(double seconds) {
        const auto end = clock_.now_ + nanos(seconds);
        // The list is searched afresh on each turn, because a task may add or cancel others while
        // it runs. One that it adds still runs in this same call if it comes due by the end.
        for (;;) {
            std::erase_if(entries_, [](const auto& entry) { return !entry->task; });
            auto soonest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
                return a->due != b->due ? a->due < b->due : a->order < b->order;
            });
            if (soonest == entries_.end() || (*soonest)->due > end) break;
            // Taking the entry out before the call keeps the task alive through this pointer and
            // leaves the list free to change while the task runs.
            const std::shared_ptr<Entry> entry = *soonest;
            entries_.erase(soonest);
            // The clock stands at the task's own due time while it runs, so delays it starts are
            // counted from there and not from the end of the step.
            clock_.now_ = std::max(clock_.now_, entry->due);
            entry->task();
        }
        // Covers the rest of the step after the last due task, or the whole of it when none was
        // due.
        clock_.now_ = end;
    }

private:
    struct Entry {
        larkspur::Clock::Instant due;
        uint64_t order = 0;
        std::function<void()> task;
    };
    TestClock& clock_;
    std::vector<std::shared_ptr<Entry>> entries_;
    uint64_t next_ = 0;
};

// What a panel was told; it outlives the panel, which the controller may release.
struct FakePanel {
    Frame frame;
    bool front = false;
    bool ignoresMouse = false;
    bool released = false;
    int hoverResets = 0;
    NotchPanelEvents events;
};

class PanelProxy final : public NotchPanelPort {
public:
    explicit PanelProxy(FakePanel& panel) : panel_(panel) {}
    // This is how a test sees that the controller has let go of the panel. The record it writes to
    // lives on in Rig::made.
    ~PanelProxy() override { panel_.released = true; }
    Frame frame() const override { return panel_.frame; }
    void setFrame(const Frame& frame) override { panel_.frame = frame; }
    void orderFront() override { panel_.front = true; }
    void orderOut() override { panel_.front = false; }
    void setIgnoresMouse(bool ignores) override { panel_.ignoresMouse = ignores; }
    void resetHover() override { ++panel_.hoverResets; }

private:
    FakePanel& panel_;
};

class RecordingBus final : public NotchClaimer::Bus {
public:
    // Messages are kept as plain words in order, so a test can compare the whole exchange; the
    // second argument is not kept.
    void send(Message message, const std::string&) override {
        sent.push_back(message == Message::claim ? "claim" : "release");
    }
    // The callback is dropped and no query ever arrives, so what lands in sent comes from changes
    // of the claim alone.
    void watchQueries(std::function<void()>) override {}
    void stopQueries() override {}
    std::vector<std::string> sent;
};

// A built-in screen with a 200 x 32 notch in the middle of its top edge.
NotchGeometry notched() {
    // Centred at 756 and 200 wide, the notch runs from x 656 to 856, which the covering tests rely
    // on.
    return {.screen = {.x = 0, .y = 0, .width = 1512, .height = 982},
            .centerX = 756,
            .notch = {.width = 200, .height = 32},
            .hasNotch = true};
}

// The stand-in: a 1440 x 900 screen with a 27-point top panel.
NotchGeometry plain() {
    // notch has a size even though hasNotch is false: the idle shape falls back to 24 by 27, and
    // 27 is also the height a pill has to stay below.
    return {.screen = {.x = 0, .y = 0, .width = 1440, .height = 900},
            .centerX = 720,
            .notch = {.width = 24, .height = 27},
            .hasNotch = false};
}

// One wing on each side makes the live shape 200 + 2 * 44 = 288 wide.
constexpr double wing = 44;
constexpr int32_t ownPid = 100;

RunProgress copying(int64_t percent) {
    // With a total of 100 bytes, the byte count is the percent. The files stay at 3 of 10 whatever
    // the percent, which is where the expected files text comes from.
    return {.phase = RunProgress::Phase::copying,
            .filesDone = 3,
            .filesTotal = 10,
            .bytesDone = percent,
            .bytesTotal = 100};
}

NotchFacts backup(NotchPlan::Origin origin, int64_t percent = 10) {
    // shownPercent and value both follow the percent given. A test that wants them to differ
    // changes one of them afterwards.
    return {.activity = Activity::backup,
            .progress = copying(percent),
            .origin = origin,
            .driveName = "Drive",
            .shownPercent = percent,
            .line = "Backing up",
            .value = static_cast<double>(percent) / 100,
            .pause = "Pause"};
}

NotchFacts ended(std::optional<StopReason> stop) {
    // A stop of nullopt is still a report, that of a backup which finished. Facts with no report
    // at all are another case, and a backup that ends with them earns no moment.
    return {.report = stop, .driveName = "Drive", .line = "Backed up", .shortLine = "All copied"};
}

// The controller over fakes; `facts` and the other inputs may change between steps.
struct Rig {
    // The order of these members matters. tasks and claimer hold references to the clock and the
    // bus declared before them, and controller comes last so that it is destroyed first, while the
    // panels and callbacks it uses still exist.
    TestClock clock;
    ManualTasks tasks{clock};
    RecordingBus bus;
    NotchClaimer claimer{bus, ownPid};
    NotchFacts facts;
    std::optional<bool> setting;
    NotchGeometry geometry = notched();
    std::vector<NotchWindow> windows;
    bool windowKey = false;
    NotchPoint pointer;
    bool reduce = false;
    // Each record has its own allocation, so its address stays the same when the vector grows; the
    // proxies and the two pointers below refer to it.
    std::vector<std::unique_ptr<FakePanel>> made;
    // The latest panel of each role, null until one has been made. It can still be read after the
    // controller has released the panel, since the record stays in made.
    FakePanel* panel = nullptr;
    FakePanel* spot = nullptr;
    std::vector<NotchView> published;
    int opened = 0;
    std::unique_ptr<NotchController> controller;

    explicit Rig(NotchFacts start = {}) : facts(std::move(start)) {
        // The callbacks hold this and read the fields when they are called, so a Rig must stay
        // where it was made.
        NotchController::Seams seams{
            .facts = [this] { return facts; },
            .setting = [this] { return setting; },
            .geometry = [this] { return geometry; },
            .windows = [this] { return windows; },
            .primaryTop = [this] { return geometry.screen.height; },
            .windowKey = [this] { return windowKey; },
            .pointer = [this] { return pointer; },
            .reduce = [this] { return reduce; },
            .makePanel =
                [this](NotchPanelRole role, NotchPanelEvents events) {
                    made.push_back(std::make_unique<FakePanel>());
                    // Kept so that a test can raise hover and move events as the window system
                    // would.
                    made.back()->events = std::move(events);
                    (role == NotchPanelRole::shape ? panel : spot) = made.back().get();
                    return std::make_unique<PanelProxy>(*made.back());
                },
            .published = [this](const NotchView& view) { published.push_back(view); },
            .clock = &clock,
            .tasks = &tasks,
            .claimer = &claimer,
            .pid = ownPid,
            .wingWidth = wing,
        };
        controller = std::make_unique<NotchController>(std::move(seams));
        controller->openApp = [this] { ++opened; };
        // Runs anything the controller has queued without a delay, so a test begins from the
        // settled first state.
        tasks.advance(0);
    }

    const NotchView& state() const { return controller->state(); }
    // A change of the model's run state, delivered as the subscription does.
    void change(NotchFacts next) {
        // The other inputs have no such helper: a test sets the field and then gives the
        // controller a reason to read it.
        facts = std::move(next);
        controller->update();
    }
    Size liveSize() const { return {geometry.notch.width + 2 * wing, geometry.notch.height}; }
    // The pointer rests on the notch for the hover delay.
    void hoverOnNotch() {
        // y runs up from the bottom of the screen, so 10 below the top lies inside the 32 high
        // notch. The pointer has to be set too, because a hover event with the pointer elsewhere
        // opens nothing.
        pointer = {.x = geometry.centerX, .y = geometry.screen.height - 10};
        // The wings must be up before this is called: spot is null until they have been shown.
        spot->events.hover(true);
        tasks.advance(NotchController::hoverIn);
    }
};

std::optional<int64_t> percentOf(const NotchView& view) { return NotchPlan::percent(view.live); }

TEST(NotchController, ManualBackupShowsTheWingsAtOnceWithoutAStartMoment) {
    Rig rig(backup(NotchPlan::Origin::manual, 37));
    EXPECT_EQ(rig.state().mode, NotchMode::live);
    EXPECT_EQ(rig.state().moment, std::nullopt);
    EXPECT_EQ(rig.state().shape, rig.liveSize());
    EXPECT_EQ(rig.state().notch, (Size{200, 32}));
    EXPECT_EQ(rig.state().live, Live::share(0.37));
    EXPECT_EQ(rig.state().line, "Backing up");
    EXPECT_EQ(rig.state().files, "3 of 10 files");
    EXPECT_EQ(rig.state().pause, "Pause");
    ASSERT_NE(rig.panel, nullptr);
    EXPECT_EQ(rig.panel->frame, rig.geometry.frame(288, 32));
    EXPECT_TRUE(rig.panel->front);
    // The wings let the mouse through. The second panel, the spot, lies exactly over the notch and
    // is the one that reports hovering.
    EXPECT_TRUE(rig.panel->ignoresMouse);
    ASSERT_NE(rig.spot, nullptr);
    EXPECT_EQ(rig.spot->frame, rig.geometry.notchRect());
    EXPECT_TRUE(rig.spot->front);
    EXPECT_EQ(rig.state().motion, larkspur::ui::AnimSpec(larkspur::ui::Motion::settle(false)));
    EXPECT_EQ(rig.published.back(), rig.state());
}

TEST(NotchController, TheEndOfABackupEarnsAMomentUnlessQuietOrStoppedByTheUser) {
    struct Case {
        const char* name;
        std::optional<StopReason> stop;
        bool quiet;
        std::optional<NotchPlan::Moment> moment;
    };
    // A full drive earns a moment, but a stop by the user and an ejected drive do not. A finished
    // backup loses its moment when the main window is key.
    const Case cases[] = {
        {"finished", std::nullopt, false, NotchPlan::Moment::finished},
        {"finished while the main window is key", std::nullopt, true, std::nullopt},
        {"drive full", StopReason::driveFull(), false, NotchPlan::Moment::stopped},
        {"stopped by the user", StopReason::user(), false, std::nullopt},
        {"ejected", StopReason::ejected(), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(backup(NotchPlan::Origin::manual));
        // Set after the start, so what is tested is the value at the end of the run.
        rig.windowKey = c.quiet;
        rig.change(ended(c.stop));
        EXPECT_EQ(rig.state().moment, c.moment);
        if (c.moment) {
            EXPECT_EQ(rig.state().mode, NotchMode::moment);
            EXPECT_EQ(rig.state().caption, "All copied");
            EXPECT_EQ(rig.state().shape, (Size{356, 62}));
            EXPECT_EQ(rig.state().share, std::nullopt);
        } else {
            EXPECT_EQ(rig.state().mode, NotchMode::idle);
            EXPECT_FALSE(rig.controller->hasPanel());
            EXPECT_FALSE(rig.controller->hasSpot());
            EXPECT_TRUE(rig.panel->released);
            EXPECT_FALSE(rig.panel->front);
        }
    }
}

TEST(NotchController, AnEndWithoutAReportLeavesWithoutAMoment) {
    Rig rig(backup(NotchPlan::Origin::nightly));
    // The start moment lasts 3.4 s and its collapse another 0.45 s, so by now the wings are up and
    // the run ends from them.
    rig.tasks.advance(4);
    // There is no report here, unlike ended(std::nullopt), where an empty stop reason means that
    // the backup finished.
    rig.change(NotchFacts{.shortLine = "All copied"});
    EXPECT_EQ(rig.state().mode, NotchMode::idle);
    EXPECT_FALSE(rig.controller->hasPanel());
}

TEST(NotchController, AScheduledBackupAnnouncesItselfThenCollapsesIntoTheWings) {
    for (const auto origin : {NotchPlan::Origin::nightly, NotchPlan::Origin::connected}) {
        SCOPED_TRACE(NotchPlan::caseName(origin));
        Rig rig(backup(origin, 12));
        EXPECT_EQ(rig.state().mode, NotchMode::moment);
        EXPECT_EQ(rig.state().moment, NotchPlan::Moment::start);
        EXPECT_EQ(rig.state().caption, "Backing up to Drive");
        EXPECT_EQ(rig.state().share, 0.12);
        EXPECT_EQ(rig.state().shape, (Size{356, 62}));
        const Frame moment = rig.geometry.frame(356, 62);
        EXPECT_EQ(rig.panel->frame, moment);
        // A moment has no hover spot; it comes once the wings have settled.
        EXPECT_EQ(rig.spot, nullptr);

        // Just short of 3.4 s the moment must still stand, and the next hundredth must end it.
        rig.tasks.advance(3.39);
        EXPECT_EQ(rig.state().mode, NotchMode::moment);
        rig.tasks.advance(0.01);
        EXPECT_EQ(rig.state().mode, NotchMode::live);
        EXPECT_EQ(rig.state().shape, rig.liveSize());
        EXPECT_EQ(rig.state().motion, larkspur::ui::AnimSpec(larkspur::MotionSpec::collapse));
        // The panel keeps its size while the shape moves inside it.
        EXPECT_EQ(rig.panel->frame, moment);
        // The mode has already changed, but the moment stays set until the collapse is over, so
        // the two have to be read separately.
        EXPECT_EQ(rig.state().moment, NotchPlan::Moment::start);

        rig.tasks.advance(0.44);
        EXPECT_EQ(rig.panel->frame, moment);
        // At 0.45 s several things happen in one step: the moment and the motion are cleared, the
        // panel is cut down to the wings and the spot appears.
        rig.tasks.advance(0.01);
        EXPECT_EQ(rig.state().moment, std::nullopt);
        EXPECT_EQ(rig.state().motion, std::nullopt);
        EXPECT_EQ(rig.panel->frame, rig.geometry.frame(288, 32));
        ASSERT_NE(rig.spot, nullptr);
        EXPECT_TRUE(rig.spot->front);
    }
}

TEST(NotchController, ReducedMotionCollapsesWithAShortEaseOut) {
    Rig rig(backup(NotchPlan::Origin::nightly));
    // Set after the start moment is up: the controller reads it when the collapse begins.
    rig.reduce = true;
    rig.tasks.advance(3.4);
    using larkspur::MotionSpec::Timing;
    EXPECT_EQ(rig.state().motion,
              larkspur::ui::AnimSpec(Timing{.duration = 0.15, .curve = larkspur::MotionSpec::Curve::easeOut()}));
}

TEST(NotchController, ACheckEndsWithACheckedMomentThatMayAskForALook) {
    struct Case {
        std::optional<int64_t> look;
        bool expected;
    };
    // A count above zero asks for a look; a count of zero and no count at all do not.
    for (const Case c : {Case{3, true}, Case{0, false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.look.value_or(-1));
        Rig rig(NotchFacts{.activity = Activity::check, .checking = std::pair{4, 9}, .line = "Checking"});
        EXPECT_EQ(rig.state().mode, NotchMode::live);
        EXPECT_EQ(rig.state().moment, std::nullopt);
        // A check gets a still mark and not a share. Its 4 of 9 appears in the files text alone.
        EXPECT_EQ(rig.state().live, Live::still());
        EXPECT_EQ(rig.state().files, "4 of 9 files");
        EXPECT_EQ(rig.state().size, std::nullopt);
        // There is no report here either, but what ended was a check, and that earns its moment
        // without one.
        rig.change(NotchFacts{.shortLine = "Checked", .checkLook = c.look});
        EXPECT_EQ(rig.state().moment, NotchPlan::Moment::checked);
        EXPECT_EQ(rig.state().caption, "Checked");
        EXPECT_EQ(rig.state().look, c.expected);
    }
}

TEST(NotchController, RisingReportsShowOneNewPercentASecondAlwaysTheLatest) {
    Rig rig(backup(NotchPlan::Origin::manual, 10));
    // (time in tenths of a second, the percent shown) at each change of the mark. Each
    // second the pace tick shows the newest report held back; the report of that same
    // instant then waits for the next second.
    std::vector<std::pair<int, int64_t>> shown{{0, 10}};
    int tenths = 0;
    // Called after each step and again after each report, so a change is noted with its tenth, and
    // a report that showed at once would be caught.
    const auto note = [&] {
        const auto percent = percentOf(rig.state());
        if (percent != shown.back().second) shown.emplace_back(tenths, *percent);
    };
    // A percent p is reported (p - 10) * 0.2 s after the start. 14 comes at 0.8 s, and 15 at 1.0
    // s, just after that second's tick has shown 14. In the same way 19 shows at 2.0 s, and 24,
    // reported at 2.8 s, shows at 3.0 s.
    for (int64_t percent = 11; percent <= 24; ++percent) {
        for (int step = 0; step < 2; ++step) {
            rig.tasks.advance(0.1);
            ++tenths;
            note();
        }
        rig.change(backup(NotchPlan::Origin::manual, percent));
        note();
    }
    // The reports stop at 24; the last one waits for its second.
    for (int step = 0; step < 12; ++step) {
        // Twelve steps reach 4.0 s, a full second past the last change, to show that nothing
        // follows 24.
        rig.tasks.advance(0.1);
        ++tenths;
        note();
    }
    EXPECT_EQ(shown, (std::vector<std::pair<int, int64_t>>{{0, 10}, {10, 14}, {20, 19}, {30, 24}}));
}

TEST(NotchController, PausingShowsThePauseMarkAtOnce) {
    Rig rig(backup(NotchPlan::Origin::manual, 40));
    // Only 0.2 s in, a new percent by itself would be held back. The change to paused goes through
    // at once and takes 41 with it.
    rig.tasks.advance(0.2);
    NotchFacts paused = backup(NotchPlan::Origin::manual, 41);
    paused.paused = true;
    paused.pause = "Resume";
    rig.change(paused);
    EXPECT_EQ(rig.state().live, Live::paused(0.41));
    EXPECT_EQ(rig.state().pause, "Resume");
}

TEST(NotchController, APercentAboveAHundredIsShownAsGiven) {
    NotchFacts over = backup(NotchPlan::Origin::manual, 100);
    // shownPercent stays at 100. The mark is taken from value, so 1.25 reads as 125 and is not cut
    // to 100.
    over.value = 1.25;
    Rig rig(over);
    EXPECT_EQ(percentOf(rig.state()), 125);
    EXPECT_EQ(rig.state().live, Live::share(1.25));
}

TEST(NotchController, ACoveredNotchShowsNothingForFourSecondsThenShowsAnyway) {
    const Frame fullScreen{.x = 0, .y = 0, .width = 1512, .height = 982};
    for (const auto origin : {NotchPlan::Origin::manual, NotchPlan::Origin::nightly}) {
        SCOPED_TRACE(NotchPlan::caseName(origin));
        // Starts idle, so that the covering window is in place before the backup begins.
        Rig rig;
        rig.windows = {{.pid = 7, .layer = 25, .bounds = fullScreen}};
        rig.change(backup(origin));
        rig.tasks.advance(3.99);
        EXPECT_EQ(rig.state().mode, NotchMode::idle);
        EXPECT_FALSE(rig.controller->hasPanel());
        // The window is still there at 4 s. The waiting simply ends, and the run shows what its
        // origin calls for: wings by hand, a moment at night.
        rig.tasks.advance(0.01);
        EXPECT_EQ(rig.state().mode, origin == NotchPlan::Origin::manual ? NotchMode::live : NotchMode::moment);
    }
}

TEST(NotchController, WingsWaitingForTheNotchGiveUpWhenTheCompanionIsSwitchedOff) {
    Rig rig;
    rig.windows = {{.pid = 7, .layer = 25, .bounds = {.x = 0, .y = 0, .width = 1512, .height = 982}}};
    rig.change(backup(NotchPlan::Origin::manual));
    rig.setting = false;
    // 5 s is past the 4 s limit, at which the wings would have come up despite the cover had the
    // companion still been on.
    rig.tasks.advance(5);
    EXPECT_EQ(rig.state().mode, NotchMode::idle);
    EXPECT_FALSE(rig.controller->hasPanel());
    // No retry is left waiting, so switching it on again shows the wings at once.
    rig.setting = true;
    rig.windows.clear();
    rig.controller->refreshLive();
    EXPECT_EQ(rig.state().mode, NotchMode::live);
}

TEST(NotchController, OnlyAnotherProcesssWideWindowAboveTheTopBarCovers) {
    // The centre 756 less half the width gives x 656. Window bounds count y down from the top
    // edge, while the panel frames elsewhere in these tests count it up from the bottom.
    const Frame notch{.x = 656, .y = 0, .width = 200, .height = 32};  // y down
    struct Case {
        const char* name;
        NotchWindow window;
        bool covers;
    };
    // To cover, a window must belong to another process, lie above layer 24, overlap the notch,
    // and be more than a point wider than it: 201 is not enough, 201.5 is.
    const Case cases[] = {
        {"full screen", {.pid = 7, .layer = 25, .bounds = {.x = 0, .y = 0, .width = 1512, .height = 982}}, true},
        {"this process", {.pid = ownPid, .layer = 25, .bounds = {.x = 0, .y = 0, .width = 1512, .height = 982}}, false},
        {"at the top bar's level", {.pid = 7, .layer = 24, .bounds = {.x = 0, .y = 0, .width = 1512, .height = 982}},
         false},
        {"as wide as the notch and a point",
         {.pid = 7, .layer = 25, .bounds = {.x = notch.x, .y = 0, .width = 201, .height = 32}},
         false},
        {"just wider", {.pid = 7, .layer = 25, .bounds = {.x = notch.x, .y = 0, .width = 201.5, .height = 32}}, true},
        {"below the notch", {.pid = 7, .layer = 25, .bounds = {.x = 0, .y = 32, .width = 1512, .height = 950}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.windows = {c.window};
        // Started by hand, the wings would show at once over a free notch, so idle right after
        // this means covered.
        rig.change(backup(NotchPlan::Origin::manual));
        EXPECT_EQ(rig.state().mode, c.covers ? NotchMode::idle : NotchMode::live);
    }
}

TEST(NotchController, HoveringOpensTheCardAndLeavingClosesIt) {
    Rig rig(backup(NotchPlan::Origin::manual));
    rig.hoverOnNotch();
    EXPECT_EQ(rig.state().mode, NotchMode::card);
    // The notch's 32 and 24 + 60 + 44 below it make 160. Without a size line the 60 becomes 40, so
    // the check's card at the end is 140 high.
    EXPECT_EQ(rig.state().shape, (Size{400, 32 + 24 + 60 + 44}));
    // While the card is open its panel takes the mouse itself and the spot is ordered out; closing
    // lets the mouse through again.
    EXPECT_FALSE(rig.panel->ignoresMouse);
    EXPECT_FALSE(rig.spot->front);

    rig.panel->events.hover(false);
    // Leaving has a delay of its own, 0.3 s, tested just before it and exactly on it.
    rig.tasks.advance(0.29);
    EXPECT_EQ(rig.state().mode, NotchMode::card);
    rig.tasks.advance(0.01);
    EXPECT_EQ(rig.state().mode, NotchMode::live);
    EXPECT_TRUE(rig.panel->ignoresMouse);

    // Resting beside the notch opens nothing; a card without a size line is shorter.
    rig.tasks.advance(1);
    // x 400 is left of the notch, which begins at 656, so the hover event alone must not open the
    // card.
    rig.pointer = {.x = 400, .y = 970};
    rig.spot->events.hover(true);
    rig.tasks.advance(0.4);
    EXPECT_EQ(rig.state().mode, NotchMode::live);
    NotchFacts check{.activity = Activity::check, .checking = std::pair{1, 2}, .line = "Checking"};
    rig.change(check);
    rig.hoverOnNotch();
    EXPECT_EQ(rig.state().shape, (Size{400, 32 + 24 + 40 + 44}));
}

TEST(NotchController, MovingIntoTheTopBarBesideTheNotchClosesTheCard) {
    Rig rig(backup(NotchPlan::Origin::manual));
    rig.hoverOnNotch();
    // Points in the panel count y up from its bottom. In a card 160 high, y 40 is below the notch,
    // while 155 lies in the top band of 32.
    const Frame frame = rig.panel->frame;
    // Under the notch, then in the notch itself: the card stays.
    rig.panel->events.moved({.x = frame.width / 2, .y = 40});
    rig.panel->events.moved({.x = frame.width / 2, .y = frame.height - 5});
    EXPECT_EQ(rig.state().mode, NotchMode::card);
    // Beside the notch, in the top bar's band.
    rig.panel->events.moved({.x = 10, .y = frame.height - 5});
    // The notch spans x 100 to 300 of the 400 wide card, so x 10 is beside it. The card closes
    // within the event itself, without the 0.3 s that leaving takes.
    EXPECT_EQ(rig.state().mode, NotchMode::live);
}

TEST(NotchController, ThePanelGrowsAtOnceAndShrinksHalfASecondLaterWhenNothingChanged) {
    Rig rig(backup(NotchPlan::Origin::manual));
    rig.hoverOnNotch();
    const Frame card = rig.geometry.frame(400, 160);
    // The hover delay has only just passed: growing adds no wait of its own.
    EXPECT_EQ(rig.panel->frame, card);
    rig.change(ended(std::nullopt));
    ASSERT_EQ(rig.state().shape, (Size{356, 62}));
    // The card's own shrink finds the moment and leaves the panel alone.
    rig.tasks.advance(0.49);
    EXPECT_EQ(rig.panel->frame, card);
    // Half a second after the moment took the card's place the panel is cut to the moment's size.
    // Until then it keeps the card's frame, so the shape has room while it shrinks.
    rig.tasks.advance(0.01);
    EXPECT_EQ(rig.panel->frame, rig.geometry.frame(356, 62));
}

TEST(NotchController, TheEndMomentReplacesAnOpenCard) {
    Rig rig(backup(NotchPlan::Origin::manual));
    rig.hoverOnNotch();
    rig.change(ended(std::nullopt));
    // No time passes between the change and this check: the end of a run does not wait for the
    // card to close.
    EXPECT_EQ(rig.state().mode, NotchMode::moment);
    EXPECT_EQ(rig.state().moment, NotchPlan::Moment::finished);
}

TEST(NotchController, AMomentWhileTheCardIsOpenDuringARunIsDropped) {
    const NotchWindow cover{.pid = 7, .layer = 25, .bounds = {.x = 0, .y = 0, .width = 1512, .height = 982}};
    Rig rig(NotchFacts{.activity = Activity::check, .checking = std::pair{1, 2}});
    ASSERT_EQ(rig.state().mode, NotchMode::live);
    // A check ends under a covering window: its moment waits for the notch.
    rig.windows = {cover};
    rig.change(NotchFacts{.shortLine = "Checked"});
    EXPECT_EQ(rig.state().mode, NotchMode::idle);
    // A backup starts by hand; its wings wait too, and find the notch free at 0.55 s.
    rig.tasks.advance(0.05);
    rig.change(backup(NotchPlan::Origin::manual));
    // Tries come half a second apart. The moment began at 0 and tries at 0.5 and 1.0 s; the wings
    // began at 0.05 and try at 0.55 s. Clearing the window at 0.52 s falls between, so the wings
    // get the notch first.
    rig.tasks.advance(0.47);
    rig.windows.clear();
    rig.tasks.advance(0.04);
    ASSERT_EQ(rig.state().mode, NotchMode::live);
    rig.hoverOnNotch();
    ASSERT_EQ(rig.state().mode, NotchMode::card);
    // The moment's next try, at 1.0 s, finds the card open.
    rig.tasks.advance(0.05);
    EXPECT_EQ(rig.state().mode, NotchMode::card);
    EXPECT_EQ(rig.state().moment, std::nullopt);
    // This goes past the 4 s for which a moment can wait, so it has been dropped and is not merely
    // late.
    rig.tasks.advance(4);
    EXPECT_EQ(rig.state().mode, NotchMode::card);
}

TEST(NotchController, SwitchingTheCompanionOffAndOnDuringARun) {
    Rig rig(backup(NotchPlan::Origin::manual));
    rig.setting = false;
    rig.controller->refreshLive();
    // From the wings, mode and panels go in the same call. The open card further down has a
    // collapse to finish first.
    EXPECT_EQ(rig.state().mode, NotchMode::idle);
    EXPECT_FALSE(rig.controller->hasPanel());
    EXPECT_FALSE(rig.controller->hasSpot());
    // The claim stays until the run state changes.
    EXPECT_EQ(rig.bus.sent, std::vector<std::string>{"claim"});
    rig.setting = true;
    rig.controller->refreshLive();
    EXPECT_EQ(rig.state().mode, NotchMode::live);
    EXPECT_TRUE(rig.controller->hasPanel());

    // The card collapses at once and the panels go once it has settled.
    rig.hoverOnNotch();
    rig.setting = false;
    rig.controller->refreshLive();
    EXPECT_EQ(rig.state().mode, NotchMode::idle);
    EXPECT_EQ(rig.state().shape, (Size{200, 32}));
    rig.tasks.advance(0.45);
    EXPECT_FALSE(rig.controller->hasPanel());
}

TEST(NotchController, AStoredValueOtherThanABooleanCountsAsOn) {
    Rig rig(backup(NotchPlan::Origin::manual));
    // nullopt is what the setting gives for a stored value that is no boolean, and it reads as on.
    rig.setting = std::nullopt;
    EXPECT_TRUE(rig.controller->isEnabled());
    // The controller's own field wins over the setting, which is still nullopt here.
    rig.controller->enabled = false;
    EXPECT_FALSE(rig.controller->isEnabled());
}

TEST(NotchController, WithoutANotchOnlyMomentsShowAsAPillBelowTheTopBar) {
    Rig rig;
    rig.geometry = plain();
    rig.change(backup(NotchPlan::Origin::nightly));
    EXPECT_EQ(rig.state().mode, NotchMode::moment);
    EXPECT_EQ(rig.state().shape, (Size{340, 64}));
    EXPECT_EQ(rig.state().notch, (Size{0, 0}));
    // x is 720 - 340 / 2 = 550. y is 801: the screen's 900 less the top panel's 27, the pill's 64
    // and a gap of 8.
    EXPECT_EQ(rig.panel->frame, (Frame{.x = 550, .y = 900 - 27 - 64 - 8, .width = 340, .height = 64}));
    EXPECT_TRUE(rig.panel->front);
    EXPECT_EQ(rig.spot, nullptr);

    rig.tasks.advance(3.4);
    // There are no wings to collapse into, so the mode goes straight to idle, while the panel
    // stays for the 0.45 s of the collapse.
    EXPECT_EQ(rig.state().mode, NotchMode::idle);
    EXPECT_EQ(rig.state().shape, (Size{24, 27}));
    EXPECT_TRUE(rig.controller->hasPanel());
    rig.tasks.advance(0.45);
    EXPECT_FALSE(rig.controller->hasPanel());
    EXPECT_TRUE(rig.panel->released);
    EXPECT_FALSE(rig.panel->front);
    // Reports during the run bring up no wings.
    rig.change(backup(NotchPlan::Origin::nightly, 50));
    EXPECT_EQ(rig.state().mode, NotchMode::idle);
    EXPECT_FALSE(rig.controller->hasPanel());
}

TEST(NotchController, ClickingTheLiveNotchBringsTheMainWindowForwardAndTheWingsStay) {
    Rig rig(backup(NotchPlan::Origin::manual));
    // Marks where the click begins, so the check at the end looks only at views published from
    // there on.
    const std::size_t before = rig.published.size();
    rig.controller->open();
    EXPECT_EQ(rig.opened, 1);
    EXPECT_EQ(rig.state().mode, NotchMode::live);
    EXPECT_EQ(rig.panel->hoverResets, 1);
    EXPECT_EQ(rig.spot->hoverResets, 1);
    EXPECT_TRUE(rig.spot->front);
    // The views never see the idle step in between.
    EXPECT_TRUE(std::all_of(rig.published.begin() + static_cast<std::ptrdiff_t>(before), rig.published.end(),
                            [](const NotchView& view) { return view.mode == NotchMode::live; }));
}

TEST(NotchController, ANewScreenWithoutANotchTakesTheWingsAway) {
    Rig rig(backup(NotchPlan::Origin::manual));
    rig.geometry = plain();
    rig.controller->screensChanged();
    EXPECT_EQ(rig.state().mode, NotchMode::idle);
    EXPECT_FALSE(rig.controller->hasPanel());
    rig.geometry = notched();
    rig.controller->screensChanged();
    // The wings come back as they were, in the same call and without a new start moment.
    EXPECT_EQ(rig.state().mode, NotchMode::live);
}

TEST(NotchController, TheClaimIsPostedOncePerTransitionWhileWorkRunsAndTheCompanionIsOn) {
    Rig rig;
    EXPECT_TRUE(rig.bus.sent.empty());
    rig.change(backup(NotchPlan::Origin::manual, 10));
    rig.change(backup(NotchPlan::Origin::manual, 20));
    // Going from a backup straight to a check keeps the one claim, because work does not stop in
    // between.
    rig.change(NotchFacts{.activity = Activity::check});
    EXPECT_TRUE(rig.claimer.claimed());
    rig.change(ended(std::nullopt));
    EXPECT_FALSE(rig.claimer.claimed());
    EXPECT_EQ(rig.bus.sent, (std::vector<std::string>{"claim", "release"}));

    rig.setting = false;
    rig.change(backup(NotchPlan::Origin::manual));
    // A run that starts while the companion is off makes no claim.
    EXPECT_FALSE(rig.claimer.claimed());
    rig.setting = true;
    rig.controller->refreshLive();
    EXPECT_FALSE(rig.claimer.claimed());  // the setting alone does not claim
    // A further report of the same run is enough to bring the claim, now that the companion is on.
    rig.change(backup(NotchPlan::Origin::manual, 30));
    EXPECT_TRUE(rig.claimer.claimed());
    EXPECT_EQ(rig.bus.sent, (std::vector<std::string>{"claim", "release", "claim"}));
}

TEST(NotchController, TasksLeftWaitingDoNothingOnceTheControllerIsGone) {
    Rig rig(backup(NotchPlan::Origin::nightly));
    // The end of the start moment is still queued here, and the tasks outlive the controller, so a
    // task must find out that the controller is gone before it uses it.
    rig.controller.reset();
    rig.tasks.advance(5);
    // 5 s is well past the 3.4 s at which the moment would have collapsed, yet no further view was
    // published.
    EXPECT_EQ(rig.published.back().mode, NotchMode::moment);
}

}  // namespace
}  // namespace orrery::views
