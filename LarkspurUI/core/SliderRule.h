#pragma once
// The glass slider's arithmetic: which value a drag, an arrow key or an accessibility
// adjustment writes, and where the knob sits.
//
// Inputs the slider cannot work with write nothing: a step that is not above 0, and a
// range whose lower bound is not below its upper one (both would divide by zero, or
// count multiples backwards). A control no wider than its knob has no track to drag
// along: a drag there writes nothing and the knob sits at the leading edge.
#include <optional>

namespace larkspur::ui::SliderRule {

inline constexpr double knob = 16;         // the knob's width and height
inline constexpr double trackHeight = 6;   // the track's and the fill's height
inline constexpr double height = 20;       // the control's height
inline constexpr double valueWidth = 44;   // the value text's least width
inline constexpr double valueGap = 8;      // between the control and the value text

// Whether the slider takes input with these bounds and this step.
bool workable(double lower, double upper, double step);

// The value written for `candidate`: the nearest whole multiple of `step` (counted from 0,
// halves away from zero), raised to `lower` when below it, then lowered to `upper` when
// above it. None when the inputs are not workable.
std::optional<double> stepped(double candidate, double lower, double upper, double step);

// The candidate of a drag with the pointer at `pointer` in a control of `width`: the
// knob's centre follows the pointer, 8 from each end. None when the control is no wider
// than the knob or the range is empty.
std::optional<double> dragCandidate(double pointer, double width, double lower, double upper);

// The knob's offset from the leading edge: (width - 16) x (value - lower) / (upper -
// lower), not limited to the track, so a value outside the range draws the knob outside
// it. 0 when the control is narrower than the knob or the bounds are equal. The fill
// reaches the knob's centre, 8 further.
double knobOffset(double value, double width, double lower, double upper);

}  // namespace larkspur::ui::SliderRule
