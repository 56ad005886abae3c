/*
 * Checks how children of given sizes are wrapped into lines, how much room they take and where
 * each one goes. A child joins the line while it still fits with its gap, and a line is as tall as
 * its tallest child.
 */
#include "Orrery/views/core/WrapRule.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orrery::views {
namespace {

using WrapRule::Point;
using WrapRule::Size;

struct WrapCase {
    const char* name;
    std::vector<Size> children;
    std::optional<double> width;
    // Each inner list holds the indexes of the children on one line.
    std::vector<std::vector<std::size_t>> lines;
    // With a width given, the size reports that width however little or much the children fill.
    // Without one it is the sum of widths and gaps.
    Size size;
};

TEST(WrapRule, LinesAndSizeFollowTheWidth) {
    const std::vector<WrapCase> cases{
        // 90 + 8 + 90 = 188 fits 200; the 30 would end at 226, so it starts line 2.
        {"third child breaks", {{90, 20}, {90, 30}, {30, 10}}, 200, {{0, 1}, {2}}, {200, 30 + 8 + 10}},
        {"wider than the width alone", {{250, 20}}, 200, {{0}}, {200, 20}},
        {"a wide child between narrow ones", {{40, 10}, {250, 20}, {40, 10}}, 200, {{0}, {1}, {2}}, {200, 10 + 8 + 20 + 8 + 10}},
        {"ending exactly at the width fits", {{96, 10}, {96, 10}}, 200, {{0, 1}}, {200, 10}},
        {"no width: one line, the widths and gaps", {{90, 20}, {90, 30}, {30, 10}}, std::nullopt, {{0, 1, 2}}, {90 + 8 + 90 + 8 + 30, 30}},
        {"no children", {}, 200, {}, {200, 0}},
        {"no children and no width", {}, std::nullopt, {}, {0, 0}},
        // A line of nothing tall adds no gap before the next.
        {"a first line of no height", {{150, 0}, {150, 12}}, 200, {{0}, {1}}, {200, 12}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Breaking lines needs only the widths, while the size needs heights too. The 8 is the gap
        // both between children and between lines.
        std::vector<double> widths;
        for (const Size& child : c.children) widths.push_back(child.width);
        EXPECT_EQ(WrapRule::lines(widths, c.width, 8), c.lines);
        EXPECT_EQ(WrapRule::sizeThatFits(c.children, c.width, 8), c.size);
    }
}

TEST(WrapRule, PlacesEachLineBelowTheTallestOfTheOneBefore) {
    const std::vector<Size> children{{90, 20}, {90, 30}, {30, 10}, {250, 12}};
    const std::vector<Point> placed = WrapRule::place(children, 200, 8);
    // The second child starts at 90 + 8 = 98. The first line is 30 tall, so the next begins at 30
    // + 8 = 38, and the one after at 38 + 10 + 8 = 56. The child of 250 is wider than the strip
    // and still starts at 0.
    EXPECT_EQ(placed, (std::vector<Point>{{0, 0}, {98, 0}, {0, 38}, {0, 56}}));
}

}  // namespace
}  // namespace orrery::views
