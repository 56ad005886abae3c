/*
 * Checks how a panel is shown and hidden with fades and growth, where a menu panel is placed, and
 * when a click may show it again. The motion tests drive a fake panel that logs what it is asked,
 * and fake timers that hold the delayed hide until the test fires it. Much of this is about order:
 * a hide scheduled by one dismiss must come to nothing if a later present or dismiss has overtaken
 * it. The placement tests are plain arithmetic with y growing downwards.
 */
#include "LarkspurUI/core/MenuPanelRules.h"
#include "LarkspurUI/core/PanelMotion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace larkspur::ui {
namespace {

// A panel that keeps its state as a real one would and logs what the motion asked.
class FakePanel : public PanelMotion::Panel {
public:
    bool content = true;
    bool visible = false;
    // No fade really runs here. The value stays put until a test sets it, which is how a test
    // stands halfway through a fade, or until orderOut puts it back to 1.
    double shownOpacity = 1;
    bool fading = false;
    std::vector<std::string> log;

    bool hasContent() const override { return content; }
    bool isVisible() const override { return visible; }
    double opacity() const override { return shownOpacity; }
    bool fadingOut() const override { return fading; }
    void orderFront(bool makeKey) override {
        visible = true;
        log.push_back(makeKey ? "front key" : "front");
    }
    void orderOut() override {
        visible = false;
        fading = false;
        shownOpacity = 1;
        log.push_back("out");
    }
    // Leaves no log entry, so a test that cares has to look at the fading flag instead.
    void stopFadeOut() override { fading = false; }
    // std::to_string writes six decimals, hence texts such as "0.180000" in the expected logs.
    void fadeIn(double from, const MotionSpec::Timing& timing) override {
        log.push_back("fade in from " + std::to_string(from) + " for " + std::to_string(timing.duration) +
                      (timing.curve == MotionSpec::Curve::easeOut() ? " easeOut" : " other"));
    }
    void showOpaque() override { log.push_back("opaque"); }
    // The anchor and spring are checked here, so each test that makes a panel grow covers them and
    // its log needs to hold just the scale.
    void grow(double scale, UnitPoint anchor, const MotionSpec::Spring& spring) override {
        EXPECT_EQ(anchor, (UnitPoint{.x = 0.5, .y = 0}));
        EXPECT_EQ(spring, MotionSpec::pop);
        log.push_back("grow from " + std::to_string(scale));
    }
    void stopGrow() override { log.push_back("stop grow"); }
    void fadeOut(double from, const MotionSpec::Timing& timing) override {
        fading = true;
        EXPECT_EQ(timing, MotionSpec::exit);
        log.push_back("fade out from " + std::to_string(from));
    }
};

// One-shot timers that fire when the test says.
class FakeTimers {
public:
    // The returned function keeps a pointer to this object, so the timers have to outlive the
    // motion that uses them. The tests declare them first for that reason.
    PanelMotion::After after() {
        return [this](double seconds, std::function<void()> then) { pending.push_back({seconds, std::move(then)}); };
    }
    // The list is moved out before the loop, so a callback that starts another timer adds to a
    // fresh list and does not disturb the iteration. Such a timer waits for the next call.
    void fireAll() {
        auto due = std::move(pending);
        pending.clear();
        for (auto& [seconds, then] : due) then();
    }
    std::vector<std::pair<double, std::function<void()>>> pending;
};

const PanelMotion::Presenting grows{.makeKey = true, .reduceMotion = false, .scale = 0.96, .anchor = {.x = 0.5, .y = 0}};

using Log = std::vector<std::string>;

TEST(PanelMotion, PresentFadesAndGrowsOnlyWhatIsNotFullyShown) {
    FakeTimers timers;
    PanelMotion motion(timers.after());
    auto panel = std::make_shared<FakePanel>();

    motion.present(panel, grows);
    // The fake reports an opacity of 1 from the start, yet the fade begins at 0: a panel that is
    // not visible counts as fully transparent.
    EXPECT_EQ(panel->log, (Log{"front key", "fade in from 0.000000 for 0.180000 easeOut", "grow from 0.960000"}));
    EXPECT_EQ(motion.generation(), 1);

    // Fully shown: only brought to the front.
    panel->log.clear();
    motion.present(panel, {.makeKey = false, .scale = 0.96, .anchor = {.x = 0.5, .y = 0}});
    EXPECT_EQ(panel->log, (Log{"front"}));

    // Halfway through a fade-in: on from where it stands.
    panel->log.clear();
    panel->shownOpacity = 0.4;
    motion.present(panel, grows);
    EXPECT_EQ(panel->log, (Log{"front key", "fade in from 0.400000 for 0.180000 easeOut", "grow from 0.960000"}));
    // The count goes up with each present, including the second one, which started no animation.
    EXPECT_EQ(motion.generation(), 3);
}

TEST(PanelMotion, ReducedMotionOnlyFadesAndAnOpaqueWindowOnlyGrows) {
    FakeTimers timers;
    PanelMotion motion(timers.after());
    auto panel = std::make_shared<FakePanel>();
    motion.present(panel, {.makeKey = true, .reduceMotion = true, .scale = 0.96, .anchor = {.x = 0.5, .y = 0}});
    // Reduced motion shortens the fade from 0.18 to 0.1 and leaves out the growth.
    EXPECT_EQ(panel->log, (Log{"front key", "fade in from 0.000000 for 0.100000 easeOut"}));

    auto opaque = std::make_shared<FakePanel>();
    auto how = grows;
    how.translucent = false;
    motion.present(opaque, how);
    EXPECT_EQ(opaque->log, (Log{"front key", "opaque", "grow from 0.960000"}));
    opaque->log.clear();
    // The third argument, left at its default in the other tests, is false here, and the window
    // goes at once with neither a fade nor a timer.
    motion.dismiss(opaque, false, false);
    EXPECT_EQ(opaque->log, (Log{"stop grow", "out"}));
    EXPECT_TRUE(timers.pending.empty());
}

TEST(PanelMotion, PresentWithoutContentOnlyCountsAndDismissHidesAtOnce) {
    FakeTimers timers;
    PanelMotion motion(timers.after());
    auto panel = std::make_shared<FakePanel>();
    panel->content = false;
    motion.present(panel, grows);
    EXPECT_TRUE(panel->log.empty());
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(motion.generation(), 1);
    // Set by hand, because the present above did not bring the empty panel to the front and
    // dismiss needs something to hide.
    panel->visible = true;
    motion.dismiss(panel, false);
    // No "stop grow" comes first, unlike the immediate hides of panels that have content.
    EXPECT_EQ(panel->log, (Log{"out"}));
    EXPECT_TRUE(timers.pending.empty());
}

TEST(PanelMotion, DismissFadesOutAndHidesAfterTheDelay) {
    FakeTimers timers;
    PanelMotion motion(timers.after());
    auto panel = std::make_shared<FakePanel>();
    motion.present(panel, grows);
    panel->log.clear();
    panel->shownOpacity = 0.7;  // still fading in
    motion.dismiss(panel, false);
    // The fade out takes over at the current 0.7; starting from 1 would make the panel flash.
    EXPECT_EQ(panel->log, (Log{"stop grow", "fade out from 0.700000"}));
    ASSERT_EQ(timers.pending.size(), 1u);
    // The panel has to stay visible for this delay, or the fade would be cut off.
    EXPECT_DOUBLE_EQ(timers.pending[0].first, 0.22);
    EXPECT_TRUE(panel->visible);
    timers.fireAll();
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(panel->log.back(), "out");
}

TEST(PanelMotion, APresentDuringTheFadeOutKeepsThePanelShown) {
    FakeTimers timers;
    PanelMotion motion(timers.after());
    auto panel = std::make_shared<FakePanel>();
    motion.present(panel, grows);
    motion.dismiss(panel, false);
    panel->shownOpacity = 0.5;
    panel->log.clear();
    motion.present(panel, grows);
    EXPECT_EQ(panel->log, (Log{"front key", "fade in from 0.500000 for 0.180000 easeOut", "grow from 0.960000"}));
    // Stopping the old fade is not logged, so the flag is the evidence that present did it.
    EXPECT_FALSE(panel->fading);
    panel->log.clear();
    // The timer of the earlier dismiss was not cancelled and still fires. It has to notice the
    // newer present and leave the panel alone.
    timers.fireAll();
    EXPECT_TRUE(panel->visible);
    EXPECT_TRUE(panel->log.empty());
}

TEST(PanelMotion, OfTwoDismissesOnlyTheSecondHides) {
    FakeTimers timers;
    PanelMotion motion(timers.after());
    auto panel = std::make_shared<FakePanel>();
    motion.present(panel, grows);
    motion.dismiss(panel, false);
    motion.dismiss(panel, false);
    // The second dismiss starts a delay of its own while the first one stays pending, so each can
    // be fired separately below.
    ASSERT_EQ(timers.pending.size(), 2u);
    panel->log.clear();
    auto first = std::move(timers.pending[0].second);
    first();
    EXPECT_TRUE(panel->visible);
    EXPECT_TRUE(panel->log.empty());
    timers.pending[1].second();
    EXPECT_FALSE(panel->visible);
    EXPECT_EQ(panel->log, (Log{"out"}));
}

TEST(PanelMotion, DismissUnderReduceOrOfAHiddenPanelHidesAtOnce) {
    for (const bool reduce : {true, false}) {
        SCOPED_TRACE(reduce ? "reduced" : "hidden");
        FakeTimers timers;
        PanelMotion motion(timers.after());
        auto panel = std::make_shared<FakePanel>();
        // The two rounds cover different reasons to skip the fade: a visible panel under reduced
        // motion, and a panel that was never presented.
        if (reduce) motion.present(panel, grows);
        panel->log.clear();
        motion.dismiss(panel, reduce);
        EXPECT_EQ(panel->log, (Log{"stop grow", "out"}));
        EXPECT_FALSE(panel->visible);
        EXPECT_TRUE(timers.pending.empty());
    }
}

TEST(PanelMotion, ALateDelayDoesNothingOnceTheMotionOrThePanelIsGone) {
    FakeTimers timers;
    auto panel = std::make_shared<FakePanel>();
    {
        PanelMotion motion(timers.after());
        motion.present(panel, grows);
        motion.dismiss(panel, false);
    }
    panel->log.clear();
    // The motion is already destroyed while its delayed hide is still held by the timers, so the
    // callback must find that out before it uses the motion. The panel is alive and its log would
    // show a stray hide.
    timers.fireAll();
    EXPECT_TRUE(panel->log.empty());

    PanelMotion motion(timers.after());
    auto gone = std::make_shared<FakePanel>();
    motion.present(gone, grows);
    motion.dismiss(gone, false);
    // Drops the test's own reference while the hide is pending. Nothing is asserted afterwards: a
    // mistake would show as a crash or a memory checker's report.
    gone.reset();
    timers.fireAll();  // must not touch the destroyed panel
}

TEST(MenuPanelRules, HangsUnderTheItemInsideTheAvailableArea) {
    // A 1440 x 875 area under a 25-pt top bar.
    const Frame visible{.x = 0, .y = 25, .width = 1440, .height = 875};
    const struct {
        const char* what;
        Frame item;
        double width;
        double height;
        MenuPanelRules::Placement expected;
    } cases[] = {
        {"centred under the item", {.x = 700, .y = 30, .width = 1, .height = 1}, 300, 200,
         {.frame = {.x = 550.5, .y = 37, .width = 300, .height = 200}, .top = 37}},
        {"at the right edge: 8 pt inside", {.x = 1430, .y = 30, .width = 1, .height = 1}, 300, 200,
         {.frame = {.x = 1132, .y = 37, .width = 300, .height = 200}, .top = 37}},
        {"at the left edge: 8 pt inside", {.x = 3, .y = 30, .width = 1, .height = 1}, 300, 200,
         {.frame = {.x = 8, .y = 37, .width = 300, .height = 200}, .top = 37}},
        {"wider than the area: the right margin wins", {.x = 700, .y = 30, .width = 1, .height = 1}, 1500, 200,
         {.frame = {.x = -68, .y = 37, .width = 1500, .height = 200}, .top = 37}},
        {"a point in the top bar: at the area's top", {.x = 700, .y = 10, .width = 1, .height = 1}, 300, 200,
         {.frame = {.x = 550.5, .y = 25, .width = 300, .height = 200}, .top = 25}},
        {"taller than the room above a low item: at the area's top", {.x = 700, .y = 880, .width = 1, .height = 1}, 300, 870,
         {.frame = {.x = 550.5, .y = 25, .width = 300, .height = 870}, .top = 25}},
        {"an item at the bottom: hangs above it", {.x = 700, .y = 880, .width = 1, .height = 1}, 300, 200,
         {.frame = {.x = 550.5, .y = 674, .width = 300, .height = 200}, .top = 674}},
        {"just fits below", {.x = 700, .y = 693, .width = 1, .height = 1}, 300, 200,
         {.frame = {.x = 550.5, .y = 700, .width = 300, .height = 200}, .top = 700}},
    };
    // The panel is centred on the item and starts 6 below it: x = 700.5 - 150 = 550.5, y = 31 + 6
    // = 37. At the right edge x is held to 1440 - 8 - 300 = 1132, and for a width of 1500 the same
    // sum gives -68. When there is no room below, it ends 6 above the item: 880 - 6 - 200 = 674.
    // In the last case 700 + 200 = 900 meets the bottom of the area exactly, so no margin is kept
    // there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MenuPanelRules::place(c.item, c.width, c.height, visible), c.expected);
    }
}

TEST(MenuPanelRules, TheClickThatTookTheFocusDoesNotReopen) {
    MenuPanelRules::FocusLossClick click;
    EXPECT_TRUE(click.mayShow(1.0));  // no close yet

    click.closedByFocusLoss(10.0);
    EXPECT_FALSE(click.mayShow(10.2));
    EXPECT_TRUE(click.mayShow(10.25));  // that close is answered for

    click.closedByFocusLoss(20.0);
    // This close has not been used up by a refused click; half a second is simply too long after
    // it to block one.
    EXPECT_TRUE(click.mayShow(20.5));
}

}  // namespace
}  // namespace larkspur::ui
