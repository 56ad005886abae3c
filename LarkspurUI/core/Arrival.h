#pragma once
// How an item of a list comes in when it first appears: it fades in while rising into
// place, a little later the further down the list it sits. Under reduced motion it only
// fades, quickly and at once.
#include "LarkspurUI/core/AnimSpec.h"

#include <cstdint>

namespace larkspur::ui {

struct Arrival {
    double delay = 0;    // seconds before it starts
    AnimSpec animation;  // none: shown at once
    double rise = 0;     // points below its place that it starts from
};

// The arrival of item `index` (0 for the first; a negative index counts as 0).
Arrival arrival(int64_t index, bool reduce);

}  // namespace larkspur::ui
