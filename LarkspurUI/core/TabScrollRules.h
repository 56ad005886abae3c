#pragma once
// How high the settings window's tab area grows and when it scrolls. The area grows
// with its content up to a limit M taken from the screens; above M it scrolls, with room
// below the content so that the last row can be scrolled clear of the fade at the
// bottom. The measured height includes that room, so content whose own height lies
// between M - scrollPadding and M keeps whichever state it had.
#include <span>

namespace larkspur::ui::TabScrollRules {

inline constexpr double scrollPadding = 32;  // below the content while the area scrolls
inline constexpr double fadeHeight = 24;     // the band at the bottom that fades while it scrolls
inline constexpr double noScreenLimit = 600;

// M from the available heights of every screen: 600 with no screen, else
// min(600, smallest available height - 160), and never below 1, so that a tiny screen
// cannot give the area a height of zero or less.
double maxHeight(std::span<const double> availableHeights);

// Whether a measured (padded) height scrolls: strictly above M.
bool scrolls(double measured, double maxHeight);

// The measured height once the area has settled on new content of its own height
// `contentHeight`, starting from the state it was in: the padding follows the state the
// measurement gives, and that measurement with the padding decides again.
double measured(double contentHeight, bool scrolling, double maxHeight);

// The area's frame height: min(M, h), with h = 1 for measured heights up to 1.
double frameHeight(double measured, double maxHeight);

}  // namespace larkspur::ui::TabScrollRules
