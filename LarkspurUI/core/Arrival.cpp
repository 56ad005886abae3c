/*
 * Works out a list item's entrance from its index; under reduced motion delay and rise become
 * zero.
 */
#include "LarkspurUI/core/Arrival.h"

#include "LarkspurUI/core/Motion.h"

namespace larkspur::ui {

Arrival arrival(int64_t index, bool reduce) {
    return {.delay = reduce ? 0 : MotionSpec::staggerDelay(index),
            .animation = Motion::animation(MotionSpec::enter, reduce),
            .rise = reduce ? 0.0 : 8.0};
}

}  // namespace larkspur::ui
