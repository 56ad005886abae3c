#include "LarkspurUI/core/PillLook.h"

namespace larkspur::ui {

PillLook PillLook::of(bool prominent, bool enabled, bool pressed, bool reduceMotion) {
    return {
        .fill = prominent ? Fill::accent : (pressed ? Fill::washHover : Fill::wash),
        .outline = prominent ? Outline::white28 : Outline::washStrong,
        // A disabled main action must not look lit.
        .glow = prominent && enabled,
        .opacity = !enabled ? 0.4 : (pressed ? 0.85 : 1),
        .scale = pressed && !reduceMotion ? 0.97 : 1,
    };
}

}  // namespace larkspur::ui
