#pragma once
// The notch geometry of this desktop. No Linux screen reports a top inset or the areas
// beside a notch, so the geometry is always the stand-in: the primary screen's frame, its
// centre, and a notch 24 pt wide and as high as the top panel (the space the primary
// screen's available area leaves at its top; 0 when no panel reserves any).
//
// Frames are turned into the geometry's coordinates (origin at the bottom left, y up),
// with the primary screen's bottom-left corner as the origin.
#include "LarkspurUI/core/NotchGeometry.h"

#include <QRect>

namespace larkspur::ui::NotchScreens {

// The screens as the geometry reads them, in Qt's order.
std::vector<NotchGeometry::Screen> screens();

// NotchGeometry::current over this desktop's screens (main thread).
NotchGeometry current();

// A rectangle of the geometry's coordinates as a Qt screen rectangle, and back.
QRect toScreen(const Frame& frame);
Frame fromScreen(const QRect& rect);

}  // namespace larkspur::ui::NotchScreens
