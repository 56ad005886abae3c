#pragma once
// How a tick box's mark looks for a state: filled with the accent's gradient when on or
// mixed (else the wash), its inner border, and its glyph. An unticked box that is
// disabled has a stronger border (the primary ink) than an enabled one (the tertiary
// ink): the difference is deliberate.
#include "LarkspurKit/TickState.h"

namespace larkspur::ui {

struct TickBoxLook {
    enum class Border { white25, tertiary75, primary75 };  // white, Ink.tertiary or Ink.primary at 0.25 / 0.75
    enum class Glyph { none, check, bar };                  // the check symbol, the 8 x 2 bar

    bool filled = false;
    Border border = Border::tertiary75;
    double borderWidth = 1.25;
    Glyph glyph = Glyph::none;

    bool operator==(const TickBoxLook&) const = default;

    static TickBoxLook of(TickState state, bool enabled);
};

}  // namespace larkspur::ui
