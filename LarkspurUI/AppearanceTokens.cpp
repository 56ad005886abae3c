/*
 * Converts the kit's colours to QColor and supplies the appearance tokens resolve in, taken from a
 * followed desktop or fixed at construction.
 */
#include "LarkspurUI/AppearanceTokens.h"

#include "LarkspurUI/DesktopAppearance.h"

namespace larkspur::ui {

QColor toQColor(const Colour& colour) {
    return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                            static_cast<float>(colour.blue), static_cast<float>(colour.alpha));
}

AppearanceTokens::AppearanceTokens(const DesktopAppearance& desktop) : desktop_(&desktop) {
    connect(desktop_, &DesktopAppearance::changed, this, &AppearanceTokens::changed);
}

// desktop_ stays null, which is how appearance() knows to return the fixed value.
AppearanceTokens::AppearanceTokens(Appearance fixed) : fixed_(fixed) {}

std::optional<Appearance> AppearanceTokens::appearance() const { return desktop_ ? desktop_->appearance() : fixed_; }

}  // namespace larkspur::ui
