#pragma once
// Where the main window goes when its content needs another height. The window keeps its
// top edge and moves its bottom; its content is never made less than 460 pt high nor its
// frame taller than the limit; it stays inside the screen's available area, with its top
// edge inside when it cannot fit whole. Rectangles here are Qt's: y grows downwards and a
// frame's (x, y) is its top-left corner; the frame includes the window manager's frame, and
// chrome is what it adds to the content's height.
#include "LarkspurUI/core/WindowFit.h"

#include <optional>

namespace orrery::views::WindowFitting {

inline constexpr double minimumContent = 460;

using Box = larkspur::ui::Frame;

struct Facts {
    Box frame;                 // the window's frame now
    double content = 0;        // its content's height now
    double needed = 0;         // the content height wanted
    bool growOnly = false;     // while a backup or a check runs
    bool userSized = false;    // the user sized the window by hand
    double limit = 900;        // the largest frame height (the model's windowLimit)
    std::optional<Box> area;   // the screen's available area; none without a screen
};

// The new frame, or none when the window stays as it is (OrreryCore's WindowFit::height
// decides the content height).
std::optional<Box> frame(const Facts& facts);

}  // namespace orrery::views::WindowFitting
