#include "LarkspurUI/core/BackdropLook.h"

namespace larkspur::ui {

BackdropLook BackdropLook::of(bool opaque, bool offscreen, Appearance scheme) {
    const bool solid = opaque || offscreen;
    const bool dark = scheme == Appearance::dark;
    return {
        .blur = !offscreen,
        // More of the blur shows through at the top than at the bottom.
        .topOpacity = solid ? 1 : 0.86,
        .bottomOpacity = solid ? 1 : 0.94,
        .glowOpacity = dark ? 0.3 : 0.22,
        .screenBlend = dark,
    };
}

}  // namespace larkspur::ui
