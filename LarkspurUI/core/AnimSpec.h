#pragma once
// An animation of the kit, or none: a timed curve or a spring from the kit's motion
// vocabulary. "None" is a value of its own, distinct from every animation (even one of
// zero length): the change it carries happens at once.
#include "LarkspurKit/MotionSpec.h"

#include <optional>
#include <variant>

namespace larkspur::ui {

using Animation = std::variant<MotionSpec::Timing, MotionSpec::Spring>;
using AnimSpec = std::optional<Animation>;

}  // namespace larkspur::ui
