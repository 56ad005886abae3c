#include "LarkspurUI/core/TabScrollRules.h"

#include <algorithm>

namespace larkspur::ui::TabScrollRules {

double maxHeight(std::span<const double> availableHeights) {
    if (availableHeights.empty()) return noScreenLimit;
    const double smallest = *std::min_element(availableHeights.begin(), availableHeights.end());
    return std::max(1.0, std::min(noScreenLimit, smallest - 160));
}

bool scrolls(double measured, double maxHeight) { return measured > maxHeight; }

double measured(double contentHeight, bool scrolling, double maxHeight) {
    const auto padded = [&](bool scrolls) { return contentHeight + (scrolls ? scrollPadding : 0); };
    const double first = padded(scrolling);
    const bool next = scrolls(first, maxHeight);
    // Padding only grows the measurement when scrolling starts and only shrinks it when
    // scrolling stops, so the second measurement confirms the new state.
    return next == scrolling ? first : padded(next);
}

double frameHeight(double measured, double maxHeight) { return std::min(maxHeight, measured <= 1 ? 1 : measured); }

}  // namespace larkspur::ui::TabScrollRules
