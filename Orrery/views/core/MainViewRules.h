#pragma once
// The main window's content measures three heights (the scrolling cards with their insets,
// the scroll view that shows them, the foot bar) and decides from them whether the cards'
// bottom edge fades and how tall the window must be to show everything.
#include <optional>

namespace orrery::views::MainViewRules {

// The cards' insets: 18 at the sides, 24 above and below, and 8 more below while the bottom
// edge fades, so that the last card can be scrolled clear of the fade.
inline constexpr double sideInset = 18;
inline constexpr double topInset = 24;
inline constexpr double bottomInset = 24;
inline constexpr double fadeInset = 8;
// The fade's height, and the empty band above the cards.
inline constexpr double fadeHeight = 24;
inline constexpr double topBand = 38;

// True when the cards are more than 1 pt taller than what the scroll view shows.
bool fade(double visibleHeight, double cardsHeight);

// The inset below the cards.
double bottomPadding(bool fade);

// The content height the window needs: none until both the foot bar (exactly 0 before it is
// measured) and the cards are measured; else the foot, the cards and the band above them,
// rounded up to a whole point.
std::optional<double> neededHeight(double footHeight, double cardsHeight);

}  // namespace orrery::views::MainViewRules
