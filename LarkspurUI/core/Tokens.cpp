/*
 * Builds the Ink and Surface colours and lists them by name. A palette colour takes the same field
 * from two shared palette copies, while a fixed one carries its own numbers; both end in
 * dynamicColor, which gets the dark and light halves. colorTokens() hands out the accessors
 * themselves, so the table and a direct call reach the same value.
 */
#include "LarkspurUI/core/Tokens.h"

#include "LarkspurKit/Palette.h"

#include <array>

namespace larkspur::ui {
namespace {

using Tone = Palette::Tone;

// dynamicColor takes both hex values, then both alphas, dark first in each pair. Swapping the two
// tones would still compile and would exchange the appearances.
DynamicColor fromTones(Tone dark, Tone light) { return dynamicColor(dark.hex, light.hex, dark.alpha, light.alpha); }

// The palettes are read once, on the first palette-based token.
const Palette& darkPalette() {
    static const Palette copy = Palette::dark;
    return copy;
}

const Palette& lightPalette() {
    static const Palette copy = Palette::light;
    return copy;
}

}  // namespace

// A token read from one tone field of both palettes.
#define LARKSPUR_PALETTE_TOKEN(group, field)                                                   \
    const DynamicColor& group::field() {                                                       \
        static const DynamicColor color = fromTones(darkPalette().field, lightPalette().field); \
        return color;                                                                          \
    }

// A fixed token: dark hex and alpha, light hex and alpha.
#define LARKSPUR_FIXED_TOKEN(group, field, darkHex, darkAlpha, lightHex, lightAlpha)      \
    const DynamicColor& group::field() {                                                  \
        static const DynamicColor color = dynamicColor(darkHex, lightHex, darkAlpha, lightAlpha); \
        return color;                                                                     \
    }

// The second argument names both the accessor and the palette field, so the two must be spelled
// alike. onDanger reads no palette and carries its own numbers.
LARKSPUR_PALETTE_TOKEN(Ink, primary)
LARKSPUR_PALETTE_TOKEN(Ink, secondary)
LARKSPUR_PALETTE_TOKEN(Ink, tertiary)
LARKSPUR_PALETTE_TOKEN(Ink, onAccent)
LARKSPUR_PALETTE_TOKEN(Ink, danger)
LARKSPUR_FIXED_TOKEN(Ink, onDanger, 0x000000, 0.80, 0xFFFFFF, 1.0)

// The window background ends are opaque in both appearances.
const DynamicColor& Surface::windowTop() {
    static const DynamicColor color = dynamicColor(darkPalette().windowTop, lightPalette().windowTop);
    return color;
}

const DynamicColor& Surface::windowBottom() {
    static const DynamicColor color = dynamicColor(darkPalette().windowBottom, lightPalette().windowBottom);
    return color;
}

// washHover is wash at a higher alpha: 0.16 against 0.09 in the dark, 0.10 against 0.05 in the
// light. washStrong matches washHover in the light but is fainter in the dark.
LARKSPUR_PALETTE_TOKEN(Surface, card)
LARKSPUR_PALETTE_TOKEN(Surface, cardStroke)
LARKSPUR_PALETTE_TOKEN(Surface, hairline)
LARKSPUR_FIXED_TOKEN(Surface, glint, 0xFFFFFF, 0.12, 0xFFFFFF, 0.95)
LARKSPUR_FIXED_TOKEN(Surface, wash, 0xFFFFFF, 0.09, 0x000000, 0.05)
LARKSPUR_FIXED_TOKEN(Surface, washHover, 0xFFFFFF, 0.16, 0x000000, 0.10)
LARKSPUR_FIXED_TOKEN(Surface, washStrong, 0xFFFFFF, 0.12, 0x000000, 0.10)
LARKSPUR_FIXED_TOKEN(Surface, shadowTint, 0x000000, 0.0, 0x2A2160, 0.13)

#undef LARKSPUR_PALETTE_TOKEN
#undef LARKSPUR_FIXED_TOKEN

std::span<const ColorToken> colorTokens() {
    // The entries are function pointers, so making the table builds no colour. Keep the written
    // size equal to the list: a larger one would leave trailing entries with an empty name and a
    // null accessor.
    static constexpr std::array<ColorToken, 16> tokens{{
        {"Ink.primary", Ink::primary},
        {"Ink.secondary", Ink::secondary},
        {"Ink.tertiary", Ink::tertiary},
        {"Ink.onAccent", Ink::onAccent},
        {"Ink.danger", Ink::danger},
        {"Ink.onDanger", Ink::onDanger},
        {"Surface.windowTop", Surface::windowTop},
        {"Surface.windowBottom", Surface::windowBottom},
        {"Surface.card", Surface::card},
        {"Surface.cardStroke", Surface::cardStroke},
        {"Surface.hairline", Surface::hairline},
        {"Surface.glint", Surface::glint},
        {"Surface.wash", Surface::wash},
        {"Surface.washHover", Surface::washHover},
        {"Surface.washStrong", Surface::washStrong},
        {"Surface.shadowTint", Surface::shadowTint},
    }};
    return tokens;
}

}  // namespace larkspur::ui
