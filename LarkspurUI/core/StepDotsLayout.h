#pragma once
// The step dots: a row of 7 pt capsules, one per step, 6 pt apart; the current step is a
// 22 pt wide pill in the accent's gradient, past steps are in the secondary ink and later
// ones in the hover wash. A `current` of `count` or beyond draws every dot as past and
// no pill; a `count` of 0 or below draws nothing.
#include "LarkspurUI/core/AnimSpec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace larkspur::ui::StepDotsLayout {

inline constexpr double dot = 7;    // a dot's width and every capsule's height
inline constexpr double pill = 22;  // the current step's width
inline constexpr double gap = 6;

enum class Fill { accent, secondary, washHover };

struct Dot {
    double x = 0;      // from the row's leading edge
    double width = 0;
    Fill fill = Fill::washHover;
    bool operator==(const Dot&) const = default;
};

std::vector<Dot> dots(int64_t count, int64_t current);

// The row's width: the last dot's end, 0 for none.
double width(int64_t count, int64_t current);

// What assistive technologies read: "Step <current + 1> of <count>" from the kit's text
// table, the numbers as they are even when no dot is drawn ("Step 1 of 0"); a negative
// count, drawn as none, is read as 0.
std::string label(int64_t count, int64_t current);

// A change of `current` plays this spring; under reduced motion it happens at once.
inline constexpr MotionSpec::Spring spring{.response = 0.4, .damping = 0.8};
AnimSpec animation(bool reduceMotion);

}  // namespace larkspur::ui::StepDotsLayout
