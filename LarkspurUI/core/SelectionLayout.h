#pragma once
// Where the pieces of a screen-area selection go on one screen's overlay. Everything is in
// that overlay's own coordinates: origin at the bottom left of its screen, y growing
// upwards, in points.
#include "LarkspurKit/ScreenArea.h"

#include <optional>

namespace larkspur::ui::SelectionLayout {

using ScreenArea::Rect;

struct Size {
    double width = 0;
    double height = 0;
};

// A rectangle in global coordinates moved into the overlay of the screen at `frame`.
Rect inView(const Rect& global, const Rect& frame);

// The part of the selection the overlay leaves undimmed: its overlap with the bounds, none
// when there is no selection or it misses the screen. The dimming is the bounds with this
// hole cut out (even-odd).
std::optional<Rect> hole(const Rect& bounds, const std::optional<Rect>& selection);

// The selection's frame: the selection grown by half a point on every side.
Rect frame(const Rect& selection);

// The pill behind the size label, `text` being the label's size: right-aligned with the
// selection, its top edge 8 points below the selection, held 8 points inside the bounds.
Rect labelPill(const Rect& selection, Size text, const Rect& bounds);

// The pill behind the hint, centred on the bounds and held 8 points inside them.
Rect hintPill(Size text, const Rect& bounds);

}  // namespace larkspur::ui::SelectionLayout
