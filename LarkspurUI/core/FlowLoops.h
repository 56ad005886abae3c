#pragma once
// The numbers behind the two decorative loops of a hero illustration: the flowing stream
// (dashes that travel along a path at 20 pt/s) and the breathing shape (rises 2 pt and
// fades to 0.7 over 3 s, then back), and the frame steps that keep both at no more than
// 30 changes a second.
#include <optional>

namespace larkspur::ui::FlowLoops {

// How fast the stream's dashes travel along their path, in points per second.
inline constexpr double streamSpeed = 20;

// One loop of a stream: the dash phase moves from `from` to `to` (one period, so the
// pattern looks the same at both ends) in `seconds`, linearly, repeating forever.
struct StreamLoop {
    double seconds = 0;
    double from = 0;
    double to = 0;
    bool operator==(const StreamLoop&) const = default;
};

// The loop of dashes `size` long with gaps `gap` long (period size + gap): period / 20 s
// from 0 to −period. None when the period is 0 or less: such a loop would last no time
// and repeat at once forever, so the dashes stand still instead.
std::optional<StreamLoop> streamLoop(double size, double gap);

// The breath: one way takes `breathSeconds`, eased in and out, then it returns.
inline constexpr double breathSeconds = 3;
inline constexpr double breathRise = 2;        // points upwards at the top of a breath
inline constexpr double breathOpacity = 0.7;   // opacity at the top of a breath

// The most changes a loop makes in a second.
inline constexpr double framesPerSecond = 30;

// How many even steps a loop of `seconds` takes so that no step is shorter than a frame:
// the whole frames that fit in it, at least 1.
int frameSteps(double seconds);

// `progress` (0 to 1) held at the start of its step when a loop is cut into `steps` even
// steps: floor(progress × steps) / steps, within 0 to 1. Fewer than one step leaves
// `progress` alone.
double stepped(double progress, int steps);

}  // namespace larkspur::ui::FlowLoops
