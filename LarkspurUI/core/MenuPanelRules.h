#pragma once
// Where the menu-bar panel hangs under its tray item, and which tray click closed it.
// Frames here are Qt's screen frames: (x, y) is the top-left corner and y grows
// downwards.
#include "LarkspurUI/core/WindowFit.h"

#include <optional>

namespace larkspur::ui::MenuPanelRules {

// The gap between the item and the panel, and between the panel and the sides of the
// screen's available area.
inline constexpr double itemGap = 6;
inline constexpr double sideMargin = 8;

struct Placement {
    Frame frame;
    double top = 0;  // the line the panel's top edge keeps while it is shown
    bool operator==(const Placement&) const = default;
};

// The panel of `width` x `height` for the item's frame `item` on a screen whose available
// area is `visible`. Centred under the item, then kept `sideMargin` inside the left edge
// and, last, the right edge (so a panel too wide for the area ends 8 pt inside its right
// edge); its top edge `itemGap` below the item. When it would then reach below the
// available area (an item at the bottom of the screen), it hangs above the item instead,
// its bottom edge `itemGap` above it; never above the area's top (an item whose point lies
// outside the area, a panel taller than the room above the item).
Placement place(const Frame& item, double width, double height, const Frame& visible);

// The click on the tray item that takes the focus from a shown panel reaches the program
// only after the panel has closed for the focus loss; an activation that soon after such
// a close is that click, and must not show the panel again.
class FocusLossClick {
public:
    static constexpr double window = 0.3;  // seconds

    // The panel closed because it lost the focus, at `now` (seconds on any steady clock).
    void closedByFocusLoss(double now) { closedAt_ = now; }
    // An activation of the item at `now`: whether it may show the panel. Consumes the
    // close it answers for, so a second activation shows the panel.
    bool mayShow(double now);

private:
    std::optional<double> closedAt_;
};

}  // namespace larkspur::ui::MenuPanelRules
