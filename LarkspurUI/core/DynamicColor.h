#pragma once
// A colour that follows the appearance: one value for a dark appearance, one for a light
// one. Views resolve it again whenever the appearance of what they draw in changes.
#include "LarkspurKit/Accent.h"
#include "LarkspurKit/Colour.h"

#include <cstdint>
#include <optional>

namespace larkspur::ui {

struct DynamicColor {
    Colour dark;
    Colour light;

    bool operator==(const DynamicColor&) const = default;
};

// The colour of two 0xRRGGBB values and their alphas.
DynamicColor dynamicColor(uint32_t dark, uint32_t light, double darkAlpha = 1, double lightAlpha = 1);

// The value for `appearance`: the dark one only for a dark appearance; a light one, or
// none known at all, gets the light value.
Colour resolve(const DynamicColor& color, std::optional<Appearance> appearance);

// The appearance the desktop's "color-scheme" setting asks for: 1 prefers dark, 2 prefers
// light; 0 (no preference) and any other value give none.
std::optional<Appearance> appearanceOfColorScheme(uint32_t scheme);

// Whether the appearance counts as dark: only a known dark one does.
bool isDark(std::optional<Appearance> appearance);

}  // namespace larkspur::ui
