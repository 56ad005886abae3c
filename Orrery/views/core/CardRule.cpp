/*
 * Plain arithmetic on measured widths and row counts.
 */
#include "Orrery/views/core/CardRule.h"

#include <algorithm>

namespace orrery::views::CardRule {

int overflowPills(const std::vector<double>& pillWidths, double moreWidth, double width) {
    // Tries the larger number first. Pills of 100 and 80 with More at 40 in a width of 200: two
    // need 236, one needs 148, so the result is 1.
    for (int pills = int(std::min<std::size_t>(pillWidths.size(), 2)); pills > 0; --pills) {
        double row = moreWidth;
        for (int i = 0; i < pills; ++i) row += pillWidths[std::size_t(i)] + actionSpacing;
        if (row <= width) return pills;
    }
    return 0;
}

// Five rows give 232; six would give 272 and are held at 260.
double skippedListHeight(std::size_t rows) { return std::min(double(rows) * 40 + 32, 260.0); }

}  // namespace orrery::views::CardRule
