/*
 * Breaks a row of children into lines and works out sizes and positions from them. Both
 * sizeThatFits() and place() take the widths through widthsOf(), get their lines of indices from
 * lines() and their line heights from tallest(), so a change to the breaking reaches both.
 */
#include "Orrery/views/core/WrapRule.h"

#include <algorithm>
#include <limits>

namespace orrery::views::WrapRule {
namespace {

std::vector<double> widthsOf(const std::vector<Size>& children) {
    std::vector<double> widths;
    widths.reserve(children.size());
    for (const Size& child : children) widths.push_back(child.width);
    return widths;
}

double tallest(const std::vector<Size>& children, const std::vector<std::size_t>& line) {
    double height = 0;
    for (const std::size_t index : line) height = std::max(height, children[index].height);
    return height;
}

}  // namespace

std::vector<std::vector<std::size_t>> lines(const std::vector<double>& widths, std::optional<double> width,
                                            double spacing) {
    const double room = width.value_or(std::numeric_limits<double>::infinity());
    std::vector<std::vector<std::size_t>> made;
    double x = 0;
    for (std::size_t index = 0; index < widths.size(); ++index) {
        const double w = widths[index];
        // x already includes the spacing after the last child. With width 90, spacing 10 and three
        // children of 40, the second ends at 50 + 40 = 90 and stays, while the third would end at
        // 140 and starts a new line.
        if (made.empty() || room < x + w) {
            made.push_back({index});
            x = w + spacing;
        } else {
            made.back().push_back(index);
            x += w + spacing;
        }
    }
    return made;
}

Size sizeThatFits(const std::vector<Size>& children, std::optional<double> width, double spacing) {
    double height = 0;
    double widest = 0;
    for (const auto& line : lines(widthsOf(children), width, spacing)) {
        // A line from lines() holds at least one index, so size() - 1 cannot wrap below zero.
        double lineWidth = spacing * double(line.size() - 1);
        for (const std::size_t index : line) lineWidth += children[index].width;
        widest = std::max(widest, lineWidth);
        if (height > 0) height += spacing;
        height += tallest(children, line);
    }
    return Size{.width = width.value_or(widest), .height = height};
}

std::vector<Point> place(const std::vector<Size>& children, double width, double spacing) {
    std::vector<Point> placed(children.size());
    double y = 0;
    for (const auto& line : lines(widthsOf(children), width, spacing)) {
        double x = 0;
        for (const std::size_t index : line) {
            placed[index] = Point{.x = x, .y = y};
            x += children[index].width + spacing;
        }
        y += tallest(children, line) + spacing;
    }
    return placed;
}

}  // namespace orrery::views::WrapRule
