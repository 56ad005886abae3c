#pragma once
// The two shadows of the kit: the lift under a lit control and the glow around one. The
// colour comes from the caller; the style fixes how strongly, how soft and where it falls.
namespace larkspur::ui {

struct ShadowStyle {
    double opacity = 1;  // multiplies the colour's own alpha
    double blur = 0;     // blur radius in points
    double x = 0;        // offset in points, rightwards
    double y = 0;        // offset in points, downwards

    bool operator==(const ShadowStyle&) const = default;

    static constexpr ShadowStyle lift() { return {.opacity = 0.35, .blur = 8, .x = 0, .y = 2}; }
    static constexpr ShadowStyle glow() { return {.opacity = 0.75, .blur = 16, .x = 0, .y = 0}; }
};

}  // namespace larkspur::ui
