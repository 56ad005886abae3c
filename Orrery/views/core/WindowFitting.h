#pragma once
// Where the main window goes when its content needs another height. The window keeps its
// top edge and moves its bottom; its content is never made less than 460 pt high nor its
// frame taller than the limit; it stays inside the screen's available area, with its top
// edge inside when it cannot fit whole. Rectangles here are Qt's: y grows downwards and a
// frame's (x, y) is its top-left corner; the frame includes the window manager's frame, and
// chrome is what it adds to the content's height.
#include "LarkspurUI/core/WindowFit.h"

#include <optional>
#include <vector>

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

// The content heights asked of the window system that it has not answered yet. It answers
// late, in order, and may clamp an ask to a size hint or a work area it alone knows; a
// height that answers no open ask is the user's.
class Asks {
public:
    // Asked for `to` while the window was `from` high.
    void ask(int from, int to);
    // Whether the window's new height answers an open ask: exactly, or moved towards it and
    // stopped short (clamped). That ask and those before it are answered.
    bool answeredBy(int height);
    void clear() { open_.clear(); }

private:
    struct Ask {
        int from = 0;
        int to = 0;
    };
    std::vector<Ask> open_;  // oldest first
};

}  // namespace orrery::views::WindowFitting
