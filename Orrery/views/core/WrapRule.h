#pragma once
// The flow layout of a row of buttons: children left to right at their ideal sizes, a new
// line when the next one would pass the width. Measuring and placing share one line
// breaking, so that what is measured is what is placed.
#include <cstddef>
#include <optional>
#include <vector>

namespace orrery::views::WrapRule {

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

// The children's indices line by line. A child starts a new line when there is none yet or
// when it would end past `width` (ending exactly at it still fits); a child wider than the
// width gets a line of its own and overflows. No width: every child on one line.
std::vector<std::vector<std::size_t>> lines(const std::vector<double>& widths, std::optional<double> width,
                                            double spacing);

// The size the children take in `width`: the lines' heights (each its tallest child) with
// `spacing` between lines, and the width itself, or, with no width, the widest line.
Size sizeThatFits(const std::vector<Size>& children, std::optional<double> width, double spacing);

// Each child's top-left corner in a box `width` wide, from the box's top-left corner.
std::vector<Point> place(const std::vector<Size>& children, double width, double spacing);

}  // namespace orrery::views::WrapRule
