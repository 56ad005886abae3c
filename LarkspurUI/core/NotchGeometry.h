#pragma once
// Where the notch is: the camera housing cut into the top of a built-in screen, or, on a
// machine without one, a stand-in at the top centre of the main screen. Frames here use
// global screen coordinates with the origin at the bottom left and y growing upwards.
#include "LarkspurUI/core/WindowFit.h"

#include <optional>
#include <vector>

namespace larkspur::ui {

struct NotchSize {
    double width = 0;
    double height = 0;
    bool operator==(const NotchSize&) const = default;
};

struct NotchGeometry {
    Frame screen;  // the screen with the notch, or the fallback screen
    double centerX = 0;
    NotchSize notch;
    bool hasNotch = false;

    bool operator==(const NotchGeometry&) const = default;

    // What the geometry is read from: one screen.
    struct Screen {
        Frame frame;
        double topInset = 0;  // the top of the screen that content should keep clear of
        std::optional<Frame> leftArea;   // the top bar's area left of the notch
        std::optional<Frame> rightArea;  // and right of it
    };

    // The notch of the first screen (in list order) with a top inset, when that screen
    // reports both areas beside it; otherwise the stand-in: the main screen's frame (or
    // (0, 0, 1440, 900) without one), its centre, a notch 24 pt wide and as high as the
    // status bar. A later screen is not tried once a screen with a top inset was found.
    static NotchGeometry current(const std::vector<Screen>& screens, const std::optional<Frame>& mainScreen,
                                 double statusBarThickness);

    // The notch as a rectangle at the top of the screen.
    Frame notchRect() const { return frame(notch.width, notch.height); }
    // A rectangle of this size centred on the notch, hanging from the top of the screen.
    Frame frame(double width, double height) const {
        return {.x = centerX - width / 2, .y = screen.y + screen.height - height, .width = width, .height = height};
    }
};

}  // namespace larkspur::ui
