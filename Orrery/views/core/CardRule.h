#pragma once
// What a card of the main window decides without a display: how many of its actions stand
// as pills beside the More menu, and how tall the list of files a run could not copy is.
#include <cstddef>
#include <vector>

namespace orrery::views::CardRule {

// The gap between the pills of the action row, and between them and More.
inline constexpr double actionSpacing = 8;

// With three actions or more: how many of the first ones show as pills before the More
// button, which holds the rest. Two when two pills, More and their gaps fit `width`, else
// one when one pill and More fit, else none (More alone, also when even that does not fit).
// `pillWidths` holds the ideal widths of the first two actions' pills.
int overflowPills(const std::vector<double>& pillWidths, double moreWidth, double width);

// The skipped-files list: 320 wide, 40 a row and 32 of margins, at most 260 high (it
// scrolls beyond that).
inline constexpr double skippedListWidth = 320;
double skippedListHeight(std::size_t rows);

}  // namespace orrery::views::CardRule
