/*
 * Pairs a dark and a light colour and picks between them through isDark, for an appearance that
 * may come from a desktop setting's number.
 */
#include "LarkspurUI/core/DynamicColor.h"

namespace larkspur::ui {

DynamicColor dynamicColor(uint32_t dark, uint32_t light, double darkAlpha, double lightAlpha) {
    return DynamicColor{.dark = Colour::fromHex(dark, darkAlpha), .light = Colour::fromHex(light, lightAlpha)};
}

// An empty optional equals no appearance, so an unknown one yields false without a check of its
// own.
bool isDark(std::optional<Appearance> appearance) { return appearance == Appearance::dark; }

Colour resolve(const DynamicColor& color, std::optional<Appearance> appearance) {
    return isDark(appearance) ? color.dark : color.light;
}

std::optional<Appearance> appearanceOfColorScheme(uint32_t scheme) {
    switch (scheme) {
    case 1:
        return Appearance::dark;
    case 2:
        return Appearance::light;
    default:
        return std::nullopt;
    }
}

}  // namespace larkspur::ui
