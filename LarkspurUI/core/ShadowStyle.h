#pragma once
// The shadows of the kit: the lift under a lit control and the glow around one, and those
// of the glass card, a switch's track and knob, a lit chip, the hover lift's and a slider knob's
// halo. The colour comes from the caller; the style fixes how strongly, how soft and where it falls.
namespace larkspur::ui {

struct ShadowStyle {
    double opacity = 1;  // multiplies the colour's own alpha
    double blur = 0;     // blur radius in points
    double x = 0;        // offset in points, rightwards
    double y = 0;        // offset in points, downwards

    bool operator==(const ShadowStyle&) const = default;

    static constexpr ShadowStyle lift() { return {.opacity = 0.35, .blur = 8, .x = 0, .y = 2}; }
    static constexpr ShadowStyle glow() { return {.opacity = 0.75, .blur = 16, .x = 0, .y = 0}; }
    static constexpr ShadowStyle card() { return {.opacity = 1, .blur = 10, .x = 0, .y = 3}; }
    static constexpr ShadowStyle track() { return {.opacity = 0.4, .blur = 6, .x = 0, .y = 2}; }
    static constexpr ShadowStyle knob() { return {.opacity = 0.25, .blur = 2, .x = 0, .y = 1}; }
    static constexpr ShadowStyle chip() { return {.opacity = 0.3, .blur = 5, .x = 0, .y = 1}; }
    static constexpr ShadowStyle hover() { return {.opacity = 1, .blur = 10, .x = 0, .y = 4}; }
    static constexpr ShadowStyle progress() { return {.opacity = 0.45, .blur = 4, .x = 0, .y = 0}; }
    // The accent's halo around a slider's knob, stronger while the slider has the focus.
    static constexpr ShadowStyle halo() { return {.opacity = 0.3, .blur = 4, .x = 0, .y = 0}; }
    static constexpr ShadowStyle focusHalo() { return {.opacity = 0.7, .blur = 6, .x = 0, .y = 0}; }
    // The notice card's and the undo line's, in the colour as it is; the lift of a notice's
    // round icon.
    static constexpr ShadowStyle notice() { return {.opacity = 1, .blur = 18, .x = 0, .y = 8}; }
    static constexpr ShadowStyle undoLine() { return {.opacity = 1, .blur = 14, .x = 0, .y = 6}; }
    static constexpr ShadowStyle icon() { return {.opacity = 0.35, .blur = 6, .x = 0, .y = 2}; }
};

}  // namespace larkspur::ui
