/*
 * Defines the two shared constant palettes. Most tones are pure white or black at partial opacity,
 * so what lies behind them shows through. The designated initialisers have to follow the order in
 * which the struct declares its fields, or the file does not compile.
 */
#include "LarkspurKit/Palette.h"

namespace larkspur {

const Palette Palette::dark{
    .windowTop = 0x15132A,
    .windowBottom = 0x09080F,
    .card = {.hex = 0xFFFFFF, .alpha = 0.06},
    .cardStroke = {.hex = 0xFFFFFF, .alpha = 0.07},
    .hairline = {.hex = 0xFFFFFF, .alpha = 0.07},
    .primary = {.hex = 0xFFFFFF, .alpha = 0.92},
    .secondary = {.hex = 0xFFFFFF, .alpha = 0.62},
    .tertiary = {.hex = 0xFFFFFF, .alpha = 0.55},
    .onAccent = {.hex = 0x000000, .alpha = 0.8},
    .danger = {.hex = 0xFF6B6B, .alpha = 1},
    .name = "dark",
};

// Strokes and secondary text turn black here, but the card stays white and is far more opaque,
// 0.72 against 0.06.
const Palette Palette::light{
    .windowTop = 0xF6F5FB,
    .windowBottom = 0xE8E6F0,
    .card = {.hex = 0xFFFFFF, .alpha = 0.72},
    .cardStroke = {.hex = 0x000000, .alpha = 0.13},
    .hairline = {.hex = 0x000000, .alpha = 0.08},
    .primary = {.hex = 0x17161F, .alpha = 1},
    .secondary = {.hex = 0x000000, .alpha = 0.62},
    .tertiary = {.hex = 0x000000, .alpha = 0.56},
    .onAccent = {.hex = 0xFFFFFF, .alpha = 1},
    .danger = {.hex = 0xBE2E28, .alpha = 1},
    .name = "light",
};

}  // namespace larkspur
