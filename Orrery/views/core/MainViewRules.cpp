/*
 * Turns measured heights into the fade, the padding and the window's height.
 */
#include "Orrery/views/core/MainViewRules.h"

#include <cmath>

namespace orrery::views::MainViewRules {

bool fade(double visibleHeight, double cardsHeight) { return visibleHeight + 1 < cardsHeight; }

double bottomPadding(bool fade) { return fade ? bottomInset + fadeInset : bottomInset; }

std::optional<double> neededHeight(double footHeight, double cardsHeight) {
    if (footHeight == 0) return std::nullopt;
    // Written as a negation so that NaN counts as unmeasured too.
    if (!(cardsHeight > 0)) return std::nullopt;
    // Foot 60 and cards 500.2 give 598.2, hence 599.
    return std::ceil(footHeight + (cardsHeight + topBand));
}

}  // namespace orrery::views::MainViewRules
