/*
 * Tests picking a screen area by dragging, and the geometry of what is drawn meanwhile. Each
 * picking test starts a selector, feeds it pointer events and then runs the queued tasks by hand,
 * because the answer to a started pick arrives only through such a task. The shared log shows the
 * order of teardown, reactivation and answer. SelectionLayout is checked with plain rectangles,
 * and also with the selections the panels report.
 */
#include "LarkspurUI/core/AreaPicking.h"

#include "LarkspurUI/core/SelectionLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace larkspur::ui {
namespace {

using Rect = ScreenArea::Rect;
using Point = ScreenArea::Point;
using std::chrono::milliseconds;

// The two screens share the edge at x = 800, so a drag can cross from one to the other without a
// gap.
const Rect leftScreen{.x = 0, .y = 0, .width = 800, .height = 600};
const Rect rightScreen{.x = 800, .y = 0, .width = 800, .height = 600};

// A selector whose window-system side is a log: the teardowns, the delayed tasks (run by
// hand) and the answers, in order.
struct Harness {
    std::vector<std::string> log;
    std::vector<std::pair<milliseconds, std::function<void()>>> tasks;
    std::vector<std::optional<Rect>> answers;
    // Declared last so that it is destroyed first: a selector destroyed while picking still queues
    // a task, and the effects write to the members above. They also capture this, so a Harness
    // must stay where it was built.
    AreaPicking picking{AreaPicking::Effects{
        .tearDown = [this] { log.push_back("teardown"); },
        .later = [this](milliseconds delay, std::function<void()> task) { tasks.emplace_back(delay, std::move(task)); },
        .reactivation = [this] { return [this] { log.push_back("reactivate"); }; },
    }};

    bool start(std::vector<Rect> frames = {leftScreen}, Point pointer = {10, 10}) {
        return picking.start(frames, pointer, [this](std::optional<Rect> area) {
            log.push_back("answer");
            answers.push_back(area);
        });
    }
    // A whole drag with one move through the midpoint, for tests that look only at the answer.
    void drag(Point from, Point to) {
        picking.begin(from);
        picking.update(Point{(from.x + to.x) / 2, (from.y + to.y) / 2});
        picking.end(to);
    }
    // The list is taken out before anything runs, so a task that queues another neither disturbs
    // the loop nor has the new one run in the same call.
    void runTasks() {
        auto pending = std::move(tasks);
        tasks.clear();
        for (auto& [delay, task] : pending) task();
    }
};

TEST(AreaPicking, ADragAnswersItsRectangleAfterTheTeardownAndThePause) {
    Harness h;
    ASSERT_TRUE(h.start());
    // The drag runs towards smaller x, from 100 to 40, so the expected rectangle starts at 40 with
    // a positive width of 60.
    h.picking.begin({100, 100});
    h.picking.update({40, 300});
    ASSERT_EQ(h.picking.panels().size(), 1u);
    const auto shown = h.picking.panels()[0].selection;
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, (Rect{.x = 40, .y = 100, .width = 60, .height = 200}));
    EXPECT_EQ(ScreenArea::label(*shown), "60 \u00d7 200");

    h.picking.end({40, 300});
    EXPECT_FALSE(h.picking.isPicking());
    EXPECT_TRUE(h.picking.panels().empty());
    EXPECT_EQ(h.log, std::vector<std::string>{"teardown"});
    ASSERT_EQ(h.tasks.size(), 1u);
    EXPECT_EQ(h.tasks[0].first, milliseconds(90));
    EXPECT_TRUE(h.answers.empty());  // not before the task runs
    // The log proves that reactivation comes before the answer, and that both wait for the task
    // while the teardown does not.
    h.runTasks();
    EXPECT_EQ(h.log, (std::vector<std::string>{"teardown", "reactivate", "answer"}));
    ASSERT_EQ(h.answers.size(), 1u);
    EXPECT_EQ(h.answers[0], (Rect{.x = 40, .y = 100, .width = 60, .height = 200}));
}

TEST(AreaPicking, TheReleasePointCountsAndTooSmallDragsAnswerNone) {
    struct Case {
        Point to;
        std::optional<Rect> answer;
    };
    // Both sides must reach 4 points: a release at (103, 150) gives 3 by 50 and answers none,
    // while (104, 96) gives exactly 4 by 4 and is kept.
    const Case cases[] = {
        {{103, 150}, std::nullopt},
        {{104, 96}, Rect{.x = 100, .y = 96, .width = 4, .height = 4}},
        {{100, 100}, std::nullopt},  // a plain click
        {{-300, -300}, Rect{.x = 0, .y = 0, .width = 100, .height = 100}},  // clipped to the screen
    };
    for (const Case& c : cases) {
        Harness h;
        h.start();
        h.picking.begin({100, 100});
        // This move lies far from every release point below, so an answer taken from the last move
        // instead of the release would fail the test.
        h.picking.update({500, 500});
        h.picking.end(c.to);
        ASSERT_EQ(h.tasks.size(), 1u);
        // The 90 ms pause belongs to a real area only; an answer of none is queued with no delay.
        EXPECT_EQ(h.tasks[0].first, c.answer ? milliseconds(90) : milliseconds(0)) << c.to.x;
        h.runTasks();
        EXPECT_EQ(h.answers, std::vector<std::optional<Rect>>{c.answer}) << c.to.x;
    }
}

TEST(AreaPicking, ADragOffEveryScreenAnswersNone) {
    Harness h;
    h.start();
    // The drag is 100 by 100, large enough to count, so only its place outside the 800 by 600
    // screen can make the answer none.
    h.drag({900, 700}, {1000, 800});
    h.runTasks();
    EXPECT_EQ(h.answers, std::vector<std::optional<Rect>>{std::nullopt});
}

TEST(AreaPicking, ADragAcrossTheSeamShowsEachScreenItsPartAndAnswersTheWhole) {
    Harness h;
    h.start({leftScreen, rightScreen});
    h.picking.begin({700, 100});
    h.picking.update({900, 300});
    const auto& panels = h.picking.panels();
    ASSERT_EQ(panels.size(), 2u);
    const Rect bounds{.width = 800, .height = 600};
    // Each panel holds the selection in its own screen's coordinates. On the right screen x = 700
    // becomes -100, and the hole keeps only the part from 0 to 100.
    EXPECT_EQ(SelectionLayout::hole(bounds, panels[0].selection), (Rect{.x = 700, .y = 100, .width = 100, .height = 200}));
    EXPECT_EQ(SelectionLayout::hole(bounds, panels[1].selection), (Rect{.x = 0, .y = 100, .width = 100, .height = 200}));
    h.picking.end({900, 300});
    h.runTasks();
    const std::optional<Rect> whole = Rect{.x = 700, .y = 100, .width = 200, .height = 200};
    EXPECT_EQ(h.answers, std::vector<std::optional<Rect>>{whole});
}

TEST(AreaPicking, ADragOnOneScreenLeavesTheOtherDimmedWithItsLabelHeldInside) {
    Harness h;
    h.start({leftScreen, rightScreen});
    h.picking.begin({100, 100});
    h.picking.update({300, 200});
    const auto& other = h.picking.panels()[1];
    ASSERT_TRUE(other.selection);
    // 100 less the right screen's origin of 800 gives -700. The selection is still present there
    // though no part of it is visible, so the label has a rectangle to be placed from.
    EXPECT_EQ(*other.selection, (Rect{.x = -700, .y = 100, .width = 200, .height = 100}));
    const Rect bounds{.width = 800, .height = 600};
    EXPECT_FALSE(SelectionLayout::hole(bounds, other.selection));
    // The pill would start at x = -566, ending with the selection at -500, and is held at the
    // 8-point margin instead.
    const Rect pill = SelectionLayout::labelPill(*other.selection, {.width = 50, .height = 15}, bounds);
    EXPECT_EQ(pill, (Rect{.x = 8, .y = 69, .width = 66, .height = 23}));
}

TEST(AreaPicking, TheHintShowsOnTheScreenUnderThePointerUntilThePress) {
    Harness h;
    h.start({leftScreen, rightScreen}, {1000, 300});
    EXPECT_FALSE(h.picking.panels()[0].showsHint);
    EXPECT_TRUE(h.picking.panels()[1].showsHint);
    h.picking.begin({1000, 300});
    EXPECT_FALSE(h.picking.panels()[1].showsHint);
}

TEST(AreaPicking, CancelsAnswerNoneWithoutThePause) {
    // Each way of ending without an area must still tear down first and answer exactly once.
    const std::vector<std::pair<const char*, std::function<void(AreaPicking&)>>> cases = {
        {"escape before a press", [](AreaPicking& p) { p.cancel(); }},
        {"escape during a drag",
         [](AreaPicking& p) {
             p.begin({10, 10});
             p.update({200, 200});
             p.cancel();
         }},
        {"a release without a press", [](AreaPicking& p) { p.end({200, 200}); }},
    };
    for (const auto& [name, act] : cases) {
        Harness h;
        h.start();
        act(h.picking);
        ASSERT_EQ(h.tasks.size(), 1u) << name;
        EXPECT_EQ(h.tasks[0].first, milliseconds(0)) << name;
        h.runTasks();
        EXPECT_EQ(h.answers, std::vector<std::optional<Rect>>{std::nullopt}) << name;
        EXPECT_EQ(h.log.front(), "teardown") << name;
    }
}

TEST(AreaPicking, ASecondPickAnswersNoneAtOnceAndLeavesTheFirstRunning) {
    Harness h;
    h.start();
    std::vector<std::optional<Rect>> second;
    // The refused caller is answered inside start() itself, with no task to run, and its callback
    // must not be called again when the first pick finishes.
    EXPECT_FALSE(h.picking.start({leftScreen}, {0, 0}, [&](std::optional<Rect> a) { second.push_back(a); }));
    EXPECT_EQ(second, std::vector<std::optional<Rect>>{std::nullopt});
    EXPECT_TRUE(h.picking.isPicking());
    h.drag({10, 10}, {50, 50});
    h.runTasks();
    const std::optional<Rect> first = Rect{.x = 10, .y = 10, .width = 40, .height = 40};
    EXPECT_EQ(h.answers, std::vector<std::optional<Rect>>{first});
    EXPECT_EQ(second.size(), 1u);
    // Once answered, the selector picks again.
    EXPECT_TRUE(h.start());
}

TEST(AreaPicking, ALateFinishIsIgnored) {
    Harness h;
    h.start();
    h.picking.cancel();
    // The pick is already over, so this rectangle must not replace the queued none, and none of
    // the later calls may add a second teardown or task.
    h.picking.finish(Rect{.width = 10, .height = 10});
    h.picking.cancel();
    h.picking.end({1, 1});
    EXPECT_EQ(h.log, std::vector<std::string>{"teardown"});
    EXPECT_EQ(h.tasks.size(), 1u);
    h.runTasks();
    EXPECT_EQ(h.answers, std::vector<std::optional<Rect>>{std::nullopt});
}

TEST(AreaPicking, DestroyingAPickingSelectorAnswersNone) {
    // These outlive the selector because the task it queues while being destroyed runs after it is
    // gone, and so must not depend on it. No reactivation effect is given here either.
    std::vector<std::function<void()>> tasks;
    std::vector<std::optional<Rect>> answers;
    {
        AreaPicking picking{AreaPicking::Effects{
            .tearDown = [] {},
            .later = [&](milliseconds, std::function<void()> task) { tasks.push_back(std::move(task)); },
        }};
        picking.start({leftScreen}, {0, 0}, [&](std::optional<Rect> a) { answers.push_back(a); });
        picking.begin({10, 10});
    }
    ASSERT_EQ(tasks.size(), 1u);
    tasks[0]();
    EXPECT_EQ(answers, std::vector<std::optional<Rect>>{std::nullopt});
}

TEST(SelectionLayout, PillsSitBelowTheSelectionOrCentredAndStayInside) {
    const Rect bounds{.width = 1000, .height = 800};
    const SelectionLayout::Size text{.width = 50, .height = 15};
    // The text gains 16 in width and 8 in height, giving 66 by 23. The pill ends at the
    // selection's right edge, 100 - 66 = 34, and lies 8 below it: 100 - 8 - 23 = 69.
    EXPECT_EQ(SelectionLayout::labelPill({.x = 40, .y = 100, .width = 60, .height = 200}, text, bounds),
              (Rect{.x = 34, .y = 69, .width = 66, .height = 23}));
    // Near the bottom right corner the pill is held 8 points inside.
    EXPECT_EQ(SelectionLayout::labelPill({.x = 900, .y = 5, .width = 200, .height = 50}, text, bounds),
              (Rect{.x = 926, .y = 8, .width = 66, .height = 23}));
    // The hint is padded by 32 and 18 to 132 by 35, then centred: (1000 - 132) / 2 = 434 and (800
    // - 35) / 2 = 382.5.
    EXPECT_EQ(SelectionLayout::hintPill({.width = 100, .height = 17}, bounds),
              (Rect{.x = 434, .y = 382.5, .width = 132, .height = 35}));
    // The frame lies half a point outside the selection on every side, so each dimension grows by
    // 1.
    EXPECT_EQ(SelectionLayout::frame({.x = 10, .y = 10, .width = 5, .height = 5}),
              (Rect{.x = 9.5, .y = 9.5, .width = 6, .height = 6}));
}

}  // namespace
}  // namespace larkspur::ui
