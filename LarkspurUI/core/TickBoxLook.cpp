/*
 * Maps a tick state to the look of its mark.
 */
#include "LarkspurUI/core/TickBoxLook.h"

namespace larkspur::ui {

TickBoxLook TickBoxLook::of(TickState state, bool enabled) {
    switch (state) {
    // `enabled` plays no part for on and mixed, which differ only in their glyph.
    case TickState::on: return {.filled = true, .border = Border::white25, .borderWidth = 1, .glyph = Glyph::check};
    case TickState::mixed: return {.filled = true, .border = Border::white25, .borderWidth = 1, .glyph = Glyph::bar};
    // Leaves the switch for the unticked look below.
    case TickState::off: break;
    }
    return {.filled = false, .border = enabled ? Border::tertiary75 : Border::primary75, .borderWidth = 1.25,
            .glyph = Glyph::none};
}

}  // namespace larkspur::ui
