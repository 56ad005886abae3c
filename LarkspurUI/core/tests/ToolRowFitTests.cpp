/*
 * Checks how many tools a row shows before the rest go behind "More", using a made-up text measure
 * so that widths are exact. The expected counts rest on each title's width, the pinned tools, a
 * fixed 8 points and the room reserved for "More" when not all tools fit.
 */
#include "LarkspurUI/core/ToolRowFit.h"

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

// 10 per character, with a fraction that the rounding up must count: a title of n
// characters takes ceil(10n + 0.2) + 50 + 4 = 10n + 55 in the row; "More" takes 95.
double measure(const std::string& title) { return 10.0 * double(title.size()) + 0.2; }

// 30.2 rounds up to 31 and gains 50, giving 81; a whole 30 is not raised and gives 80.
TEST(ToolRowFit, AToolIsItsTitleRoundedUpPlusItsPadding) {
    EXPECT_EQ(ToolRowFit::toolWidth(30.2), 81);
    EXPECT_EQ(ToolRowFit::toolWidth(30), 80);
}

TEST(ToolRowFit, CountsTheToolsThatFitBesideThePinnedOnes) {
    const std::vector<std::string> tools{"Crop", "Rotate", "Share"};  // 95, 115, 105: 315 in all
    const struct {
        const char* name;
        std::vector<std::string> tools;
        std::vector<std::string> pinned;
        double width;
        int64_t shown;
    } cases[] = {
        {"all fit exactly: no More", tools, {}, 315 + 8, 3},
        {"all fit beside a pinned tool", tools, {"Info"}, 315 + 8 + 95, 3},
        {"one point short: More is reserved", tools, {}, 315 + 8 - 1, 2},             // 314 - 95 = 219 >= 95 + 115
        {"too narrow for even the first after More", tools, {"Info"}, 95 + 8 + 95 + 94, 0},
        {"pinned tools leave no room at all", tools, {"Info", "Delete"}, 120, 0},
        {"the first that does not fit stops the count", {"Crop", "Straighten", "Tag"}, {}, 8 + 95 + 95 + 100, 1},
        {"no tools", {}, {"Info"}, 1000, 0},
    };
    // In the "Straighten" case 298 - 8 - 95 leaves 195. "Crop" takes 95 and "Straighten" needs
    // 155, so the count stays 1 although "Tag", at 85, would fit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToolRowFit::fit(c.tools, c.pinned, c.width, measure), c.shown);
    }
}

}  // namespace
}  // namespace larkspur::ui
