#pragma once
// The design tokens every view of the kit and of the application draws with: colours that
// follow the appearance, type, corner radii and spacings. Nothing else spells a colour.
// Each colour is built on its first read, once per process (a thread-safe static), and
// the same value is returned after that.
#include "LarkspurUI/core/DynamicColor.h"

#include <span>
#include <string_view>

namespace larkspur::ui {

// Text and glyph colours.
namespace Ink {
const DynamicColor& primary();
const DynamicColor& secondary();
const DynamicColor& tertiary();
const DynamicColor& onAccent();  // on an accent fill
const DynamicColor& danger();
const DynamicColor& onDanger();  // on a danger fill
}  // namespace Ink

// Fills, borders and tints of windows, cards and unlit controls.
namespace Surface {
const DynamicColor& windowTop();
const DynamicColor& windowBottom();
const DynamicColor& card();
const DynamicColor& cardStroke();
const DynamicColor& hairline();
const DynamicColor& glint();
const DynamicColor& wash();
const DynamicColor& washHover();
const DynamicColor& washStrong();
const DynamicColor& shadowTint();  // clear in the dark: cards cast no shadow there
}  // namespace Surface

// One colour token under its qualified name ("Ink.primary").
struct ColorToken {
    std::string_view name;
    const DynamicColor& (*color)();
};

// Every colour token, the Ink ones first, each group in the order above.
std::span<const ColorToken> colorTokens();

// Corner radii, in points.
namespace Radius {
inline constexpr double panel = 24;
inline constexpr double card = 14;
inline constexpr double sheet = 18;
inline constexpr double small = 8;
}  // namespace Radius

// Spacings, in points.
namespace Space {
inline constexpr double xs = 4;
inline constexpr double s = 8;
inline constexpr double m = 12;
inline constexpr double l = 16;
inline constexpr double xl = 18;
inline constexpr double xxl = 24;
}  // namespace Space

}  // namespace larkspur::ui
