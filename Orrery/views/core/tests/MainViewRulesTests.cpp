/*
 * Checks the size arithmetic of the main window: when its cards fade, how much height they need,
 * and how the window's frame follows. The measured foot bar and cards give a needed height, and
 * WindowFitting turns such a height into a frame that keeps its width, and its top edge too unless
 * the screen area forces it up. Asks remembers the heights the program itself requested, so that a
 * resize by the user can be told from a late or clamped answer.
 */
#include "Orrery/views/core/MainViewRules.h"
#include "Orrery/views/core/WindowFitting.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orrery::views {
namespace {

TEST(MainViewRules, TheCardsFadeOnlyWhenMoreThanAPointTallerThanTheViewAndThenGainEightBelow) {
    struct Case {
        double visible;
        double cards;
        bool fade;
        double below;
    };
    const std::vector<Case> cases{
        {599.5, 600, false, 24},  // 600 is not above 600.5
        {599.5, 601, true, 32},
        {600, 601, false, 24},    // exactly one point more: still no fade
        {300, 0, false, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << " showing " << c.cards);
        EXPECT_EQ(MainViewRules::fade(c.visible, c.cards), c.fade);
        EXPECT_EQ(MainViewRules::bottomPadding(MainViewRules::fade(c.visible, c.cards)), c.below);
    }
}

TEST(MainViewRules, TheNeededHeightWaitsForBothMeasuresAndRoundsUpTheirSum) {
    struct Case {
        double foot;
        double cards;
        std::optional<double> needed;
    };
    // A measure of zero or less counts as not taken yet. Otherwise 38 is added to the cards: 72 +
    // 500 + 38 = 610, while 610.2 rounds up to 611.
    const std::vector<Case> cases{
        {0, 500.2, std::nullopt},  // the foot bar is not measured yet
        {72, 0, std::nullopt},
        {72, -3, std::nullopt},
        {72, 500.2, 611},          // ceil(72 + 538.2)
        {72, 500, 610},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "foot " << c.foot << ", cards " << c.cards);
        EXPECT_EQ(MainViewRules::neededHeight(c.foot, c.cards), c.needed);
    }
}

using WindowFitting::Box;
using WindowFitting::Facts;

// A screen whose available area is 900 high below a 25-pt panel; windows carry 28 pt of
// title bar.
constexpr Box area{.x = 0, .y = 25, .width = 1440, .height = 900};
// content and needed leave out the title bar and the frame includes it, so 640 of content makes a
// frame 668 high, and a need of 690 one of 718.
Facts window(double top, double content, double needed) {
    return {.frame = {.x = 200, .y = top, .width = 900, .height = content + 28}, .content = content, .needed = needed,
            .limit = area.height, .area = area};
}

TEST(WindowFitting, FitsTheContentWithinItsLimitsKeepingTheTopEdgeInsideTheArea) {
    struct Case {
        const char* name;
        Facts facts;
        std::optional<Box> frame;
    };
    // The least content height is 488 - 28 = 460, which wins over a need of 300. The tall need is
    // cut so that the frame with its title bar is 900 high, and its top moves from 325 to 25 to
    // fit the area.
    const std::vector<Case> cases{
        {"a small need gets the least content height", window(125, 640, 300), Box{200, 125, 900, 488}},
        {"a tall need fills the area from its bottom to its top", window(325, 640, 1200), Box{200, 25, 900, 900}},
        {"growing keeps the top edge", window(125, 640, 690), Box{200, 125, 900, 718}},
        // Top 100 below the area's top, bottom at 913; 50 more would pass the area's bottom
        // (925) by 38: up by 38.
        {"growing past the bottom moves up just enough", window(125, 760, 810), Box{200, 87, 900, 838}},
        {"a change under a point is none", window(125, 640, 640.6), std::nullopt},
        {"a change of a whole point is one", window(125, 640, 641), Box{200, 125, 900, 669}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowFitting::frame(c.facts), c.frame);
    }
}

TEST(WindowFitting, DuringARunItOnlyGrowsAndAfterTheUsersResizeNothing) {
    Facts running = window(125, 640, 600);
    running.growOnly = true;
    EXPECT_EQ(WindowFitting::frame(running), std::nullopt) << "40 pt less during a backup";
    running.growOnly = false;
    EXPECT_EQ(WindowFitting::frame(running), (Box{200, 125, 900, 628})) << "idle again, it shrinks";
    running.growOnly = true;
    running.needed = 700;
    EXPECT_EQ(WindowFitting::frame(running), (Box{200, 125, 900, 728})) << "growing is allowed";

    Facts sized = window(125, 640, 900);
    // This wins even over a need 260 greater than the content.
    sized.userSized = true;
    EXPECT_EQ(WindowFitting::frame(sized), std::nullopt);
}

TEST(WindowFitting, WithoutAScreenTheLimitIsNineHundredAndNoAreaBoundsIt) {
    Facts loose = window(-400, 640, 1200);
    loose.area = std::nullopt;
    // window() still sets a limit of 900, which cuts the need of 1200. With no area to hold the
    // frame, the top stays at -400.
    EXPECT_EQ(WindowFitting::frame(loose), (Box{200, -400, 900, 900}));
    loose.needed = 700;
    EXPECT_EQ(WindowFitting::frame(loose), (Box{200, -400, 900, 728}));
}

// The window system answers asks late and in order, or clamps them; only a height nobody
// asked for is the user's.
TEST(WindowFitting, AnswersToAsksAreToldFromTheUsersHeights) {
    WindowFitting::Asks late;
    // An ask gives the height at the time and the height wanted. Two are open at once here, and
    // each answer uses up its own.
    late.ask(640, 500);
    late.ask(640, 520);  // a second fit before the first answer came in
    EXPECT_TRUE(late.answeredBy(500));
    EXPECT_TRUE(late.answeredBy(520));
    EXPECT_FALSE(late.answeredBy(500)) << "both answered: the old height again is the user's";

    WindowFitting::Asks clamped;
    // An answer between 520 and 900 counts as the ask stopped short. 760 settles it, so 800 has no
    // ask left to match.
    clamped.ask(520, 900);
    EXPECT_TRUE(clamped.answeredBy(760)) << "stopped short at a work area";
    EXPECT_FALSE(clamped.answeredBy(800)) << "once answered, a height between is the user's";

    WindowFitting::Asks shrinking;
    // The ask goes down from 700 to 480. 720 and 470 lie outside that span and do not use it up,
    // since 490 is still accepted after them.
    shrinking.ask(700, 480);
    EXPECT_FALSE(shrinking.answeredBy(720)) << "away from the ask";
    EXPECT_FALSE(shrinking.answeredBy(470)) << "beyond the ask";
    EXPECT_TRUE(shrinking.answeredBy(490)) << "clamped by a minimum size";
    shrinking.ask(490, 600);
    // After this even the exact height asked for counts as the user's.
    shrinking.clear();
    EXPECT_FALSE(shrinking.answeredBy(600));
}

}  // namespace
}  // namespace orrery::views
