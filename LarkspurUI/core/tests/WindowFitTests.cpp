/*
 * Checks the arithmetic that sizes a window to its content and decides when a tab scrolls, with
 * plain numbers and no real window. The window cases run in y-up coordinates, and a separate test
 * sends y-down frames through the same rule by flipping them on the way in and out. The scrolling
 * cases start from the height limit that the screens allow, then follow one content height through
 * measuring, the scroll decision and the frame height.
 */
#include "LarkspurUI/core/TabScrollRules.h"
#include "LarkspurUI/core/WindowFit.h"

#include <gtest/gtest.h>

#include <vector>

namespace larkspur::ui {
namespace {

// The top edge is y + height, so a new height moves y: the window's top is 300 + 520 = 820, and
// content of 620 gives y = 820 - 620 = 200. Limits come after that: 2000 is cut to 875, and 820 -
// 875 = -55 is raised to the visible frame's bottom at 25. An empty result means that the window
// is to be left as it is.
TEST(WindowFit, FollowsTheContentHoldingTheTopEdgeInsideTheVisibleFrame) {
    // A 1440 x 875 visible frame above a 25-pt dock; y-up, bottom-left origins.
    const Frame visible{.x = 0, .y = 25, .width = 1440, .height = 875};
    const Frame window{.x = 400, .y = 300, .width = 640, .height = 520};
    const struct {
        const char* what;
        Frame window;
        double content;
        bool resizable;
        std::optional<Frame> visible;
        std::optional<Frame> expected;
    } cases[] = {
        {"half a point is ignored", {.x = 400, .y = 300, .width = 640, .height = 520.5}, 520, false, visible, std::nullopt},
        {"rounded up to whole points first", window, 519.2, false, visible, std::nullopt},
        {"0.6 pt moves the bottom, not the top", {.x = 400, .y = 300, .width = 640, .height = 519.4}, 520, false, visible,
         Frame{.x = 400, .y = 299.4, .width = 640, .height = 520}},
        {"grows downwards by 100", window, 620, false, visible, Frame{.x = 400, .y = 200, .width = 640, .height = 620}},
        {"shrinks upwards", window, 300, false, visible, Frame{.x = 400, .y = 520, .width = 640, .height = 300}},
        {"taller than the visible frame: cut to it and moved inside", window, 2000, false, visible,
         Frame{.x = 400, .y = 25, .width = 640, .height = 875}},
        {"growing past the bottom edge moves up", {.x = 400, .y = 60, .width = 640, .height = 300}, 400, false, visible,
         Frame{.x = 400, .y = 25, .width = 640, .height = 400}},
        {"above the top edge comes down", {.x = 400, .y = 800, .width = 640, .height = 300}, 200, false, visible,
         Frame{.x = 400, .y = 700, .width = 640, .height = 200}},
        {"a resizable window never fits", window, 620, true, visible, std::nullopt},
        {"no height reported", window, 0, false, visible, std::nullopt},
        {"a negative height", window, -20, false, visible, std::nullopt},
        {"no screen: no limits", window, 2000, false, std::nullopt,
         Frame{.x = 400, .y = -1180, .width = 640, .height = 2000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fitted = WindowFit::fitHeight(c.window, c.content, c.resizable, c.visible);
        // Must stop the test on a mismatch, since the lines below read both optionals.
        ASSERT_EQ(fitted.has_value(), c.expected.has_value());
        if (!fitted) continue;
        // Compared with a tolerance for rounding, as the expected y can come from a subtraction
        // such as 819.4 - 520 = 299.4.
        EXPECT_DOUBLE_EQ(fitted->x, c.expected->x);
        EXPECT_DOUBLE_EQ(fitted->y, c.expected->y);
        EXPECT_DOUBLE_EQ(fitted->width, c.expected->width);
        EXPECT_DOUBLE_EQ(fitted->height, c.expected->height);
    }
}

TEST(WindowFit, FlippingKeepsTheTopEdgeOfATopDownFrame) {
    // A y-down window at top 100 grows by 100 through the y-up rule; its top stays at 100.
    const Frame down{.x = 10, .y = 100, .width = 640, .height = 300};
    const Frame screen{.x = 0, .y = 30, .width = 1280, .height = 770};  // y-down, under a 30-pt bar
    // Flipping twice must give back the same frame, which is what lets one function convert in
    // both directions.
    EXPECT_EQ(WindowFit::flipped(WindowFit::flipped(down)), down);
    // The window and the screen are both flipped, so that the rule compares them in one coordinate
    // system.
    const auto fitted = WindowFit::fitHeight(WindowFit::flipped(down), 400, false, WindowFit::flipped(screen));
    ASSERT_TRUE(fitted);
    EXPECT_EQ(WindowFit::flipped(*fitted), (Frame{.x = 10, .y = 100, .width = 640, .height = 400}));
    // Too tall for the room below the bar: held inside it, top first in y-down terms.
    const auto tall = WindowFit::fitHeight(WindowFit::flipped(down), 1000, false, WindowFit::flipped(screen));
    ASSERT_TRUE(tall);
    // The screen spans 30 to 800 in y-down terms. A height of 1000 is cut to 770, which fits only
    // with the top at 30, so here the window's own top of 100 is given up.
    EXPECT_EQ(WindowFit::flipped(*tall), (Frame{.x = 10, .y = 30, .width = 640, .height = 770}));
}

// The expected limits are the smallest height less 160, held between 1 and 600: 700 gives 540,
// 1000 would give 840 and is cut to 600, and 150 would give -10 and is raised to 1. With no
// screens the limit is 600.
TEST(TabScrollRules, TheLimitComesFromTheSmallestScreen) {
    const struct {
        std::vector<double> heights;
        double expected;
    } cases[] = {
        {{}, 600},
        {{700}, 540},
        {{760}, 600},
        {{1000}, 600},
        {{1000, 700}, 540},  // the smaller of two screens decides
        {{700, 1000}, 540},
        {{150}, 1},  // a screen this small would give no room at all
        {{160}, 1},
        {{161}, 1},
        {{170}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heights.size() << " screens, first "
                                        << (c.heights.empty() ? 0 : c.heights.front()));
        EXPECT_EQ(TabScrollRules::maxHeight(c.heights), c.expected);
    }
}

// A scrolling tab measures 32 points more than its content, and that makes the band. Content of
// 590 that was not scrolling stays at 590 and fits, but if it was scrolling it measures 622, above
// 600, and goes on scrolling. At 568 the sum is exactly 600, which is not above the limit, so
// scrolling stops and the 32 points are dropped. The gap keeps a tab near the limit from switching
// back and forth.
TEST(TabScrollRules, ScrollsOnlyAboveTheLimitAndKeepsItsStateInTheBandBelowIt) {
    const double m = 600;
    const struct {
        const char* what;
        double content;
        bool scrolling;  // before the content arrived
        double measured;
        bool scrolls;
        double frame;
    } cases[] = {
        {"padded content exactly M", 600, false, 600, false, 600},
        {"one point more starts scrolling, with the padding", 601, false, 633, true, 600},
        {"a short tab", 300, false, 300, false, 300},
        {"a short tab after a scrolling one", 300, true, 300, false, 300},
        {"grown into the band: does not start", 590, false, 590, false, 590},
        {"shrunk into the band: stays on", 590, true, 622, true, 600},
        {"at the band's foot, still on", 568.5, true, 600.5, true, 600},
        {"just under the band: stops", 568, true, 568, false, 568},
        {"a 1500-pt tab", 1500, false, 1532, true, 600},
        {"nothing measured yet", 0, false, 0, false, 1},
        {"one point", 1, false, 1, false, 1},
        {"between one and two", 1.5, false, 1.5, false, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only this step is told the earlier scrolling state; the two checks below work from the
        // measured height alone, so it must already include the 32 points.
        const double measured = TabScrollRules::measured(c.content, c.scrolling, m);
        EXPECT_EQ(measured, c.measured);
        EXPECT_EQ(TabScrollRules::scrolls(measured, m), c.scrolls);
        EXPECT_EQ(TabScrollRules::frameHeight(measured, m), c.frame);
    }
}

}  // namespace
}  // namespace larkspur::ui
