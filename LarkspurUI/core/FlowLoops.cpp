#include "LarkspurUI/core/FlowLoops.h"

#include <algorithm>
#include <cmath>

namespace larkspur::ui::FlowLoops {

std::optional<StreamLoop> streamLoop(double size, double gap) {
    const double period = size + gap;
    if (!(period > 0)) return std::nullopt;
    return StreamLoop{.seconds = period / streamSpeed, .from = 0, .to = -period};
}

int frameSteps(double seconds) {
    // A loop that is a whole number of frames long (1.1 s is 33) must not lose its last
    // frame to rounding.
    const double frames = std::floor(seconds * framesPerSecond + 1e-9);
    if (!(frames >= 1)) return 1;
    return frames > 1e6 ? 1000000 : static_cast<int>(frames);
}

double stepped(double progress, int steps) {
    const double clamped = std::clamp(progress, 0.0, 1.0);
    if (steps < 1) return clamped;
    return std::floor(clamped * steps + 1e-9) / steps;
}

}  // namespace larkspur::ui::FlowLoops
