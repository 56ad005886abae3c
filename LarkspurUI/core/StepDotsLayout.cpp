/*
 * Lays out the row from left to right; the width is read off the finished layout, so the two
 * cannot disagree.
 */
#include "LarkspurUI/core/StepDotsLayout.h"

#include "LarkspurKit/Copy.h"

#include <algorithm>

namespace larkspur::ui::StepDotsLayout {

std::vector<Dot> dots(int64_t count, int64_t current) {
    std::vector<Dot> row;
    double x = 0;
    for (int64_t i = 0; i < count; ++i) {
        const Dot next{
            .x = x,
            .width = i == current ? pill : dot,
            .fill = i == current ? Fill::accent : (i < current ? Fill::secondary : Fill::washHover),
        };
        row.push_back(next);
        // For count 3 and current 1 the dots start at 0, 13 and 41, which makes the row 41 + 7 =
        // 48 wide.
        x += next.width + gap;
    }
    return row;
}

double width(int64_t count, int64_t current) {
    const std::vector<Dot> row = dots(count, current);
    return row.empty() ? 0 : row.back().x + row.back().width;
}

// `current` counts from 0, the spoken step from 1.
std::string label(int64_t count, int64_t current) { return Copy::stepOf(current + 1, std::max<int64_t>(count, 0)); }

AnimSpec animation(bool reduceMotion) {
    if (reduceMotion) return std::nullopt;
    return spring;
}

}  // namespace larkspur::ui::StepDotsLayout
