/*
 * Supplies the ink colours to QML, following the desktop or fixed to one appearance. A getter
 * hands its core token to the inherited color(), and this class stores no colour itself.
 */
#include "LarkspurUI/InkTokens.h"

#include "LarkspurUI/DesktopAppearance.h"
#include "LarkspurUI/core/Tokens.h"

namespace larkspur::ui {

InkTokens* InkTokens::create(QQmlEngine*, QJSEngine*) { return new InkTokens(DesktopAppearance::shared()); }

// The first call makes both sets; callers share them and must not delete them.
InkTokens* InkTokens::in(Appearance appearance) {
    static auto* dark = new InkTokens(Appearance::dark);
    static auto* light = new InkTokens(Appearance::light);
    return appearance == Appearance::dark ? dark : light;
}

QColor InkTokens::primary() const { return color(Ink::primary()); }
QColor InkTokens::secondary() const { return color(Ink::secondary()); }
QColor InkTokens::tertiary() const { return color(Ink::tertiary()); }
QColor InkTokens::onAccent() const { return color(Ink::onAccent()); }
QColor InkTokens::danger() const { return color(Ink::danger()); }
QColor InkTokens::onDanger() const { return color(Ink::onDanger()); }

}  // namespace larkspur::ui
