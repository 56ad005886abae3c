/*
 * Hands each Surface token to color(), which gives the colour for the object's appearance. An
 * object either follows the desktop or stays with one appearance, as its constructor decides.
 */
#include "LarkspurUI/SurfaceTokens.h"

#include "LarkspurUI/DesktopAppearance.h"
#include "LarkspurUI/core/Tokens.h"

namespace larkspur::ui {

// The QML engine calls this for its singleton and owns the result, so each call must give a new
// object.
SurfaceTokens* SurfaceTokens::create(QQmlEngine*, QJSEngine*) {
    return new SurfaceTokens(DesktopAppearance::shared());
}

SurfaceTokens* SurfaceTokens::in(Appearance appearance) {
    // The first call builds both sets, whichever is asked for; later calls return the same
    // pointers, which callers must not delete.
    static auto* dark = new SurfaceTokens(Appearance::dark);
    static auto* light = new SurfaceTokens(Appearance::light);
    return appearance == Appearance::dark ? dark : light;
}

QColor SurfaceTokens::windowTop() const { return color(Surface::windowTop()); }
QColor SurfaceTokens::windowBottom() const { return color(Surface::windowBottom()); }
QColor SurfaceTokens::card() const { return color(Surface::card()); }
QColor SurfaceTokens::cardStroke() const { return color(Surface::cardStroke()); }
QColor SurfaceTokens::hairline() const { return color(Surface::hairline()); }
QColor SurfaceTokens::glint() const { return color(Surface::glint()); }
QColor SurfaceTokens::wash() const { return color(Surface::wash()); }
QColor SurfaceTokens::washHover() const { return color(Surface::washHover()); }
QColor SurfaceTokens::washStrong() const { return color(Surface::washStrong()); }
QColor SurfaceTokens::shadowTint() const { return color(Surface::shadowTint()); }

}  // namespace larkspur::ui
