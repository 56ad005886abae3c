#pragma once
// How a pill button looks in a given state: its fill, outline, glow, opacity and scale.
// Every change of the pressed state animates with `press`, whatever reduced motion says;
// reduced motion only keeps it from shrinking.

namespace larkspur::ui {

struct PillLook {
    enum class Fill { accent, wash, washHover };  // accent: the accent's gradient
    enum class Outline { white28, washStrong };   // white at 0.28, or Surface.washStrong

    Fill fill = Fill::wash;
    Outline outline = Outline::washStrong;
    bool glow = false;  // the accent's lift shadow, else a clear one
    double opacity = 1;
    double scale = 1;

    bool operator==(const PillLook&) const = default;

    static PillLook of(bool prominent, bool enabled, bool pressed, bool reduceMotion);
};

}  // namespace larkspur::ui
