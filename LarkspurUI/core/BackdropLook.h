#pragma once
// How the window backdrop draws: a vertical gradient between the two window tones, over
// a blur of what lies behind the window when one can be had, with a glow of the accent
// spreading down from just above the top edge.
#include "LarkspurKit/Accent.h"

namespace larkspur::ui {

struct BackdropLook {
    bool blur = false;           // the blur layer behind the gradient
    double topOpacity = 1;       // of Surface.windowTop at the top edge
    double bottomOpacity = 1;    // of Surface.windowBottom at the bottom edge
    double glowOpacity = 0;      // of the accent's top colour at the glow's centre
    bool screenBlend = false;    // the glow is blended by screen, else normally

    bool operator==(const BackdropLook&) const = default;

    // The glow's centre in unit points of the backdrop (above the top edge), and its
    // start and end radii in absolute points: it does not grow with the window.
    static constexpr double glowCentreX = 0.5;
    static constexpr double glowCentreY = -0.05;
    static constexpr double glowStartRadius = 4;
    static constexpr double glowEndRadius = 420;

    // `opaque`: the user asked for less transparency (or nothing can show through);
    // `offscreen`: drawn without a window. Either makes the gradient opaque, and
    // offscreen content has no blur; the dark scheme has the stronger, screen-blended glow.
    static BackdropLook of(bool opaque, bool offscreen, Appearance scheme);
};

}  // namespace larkspur::ui
