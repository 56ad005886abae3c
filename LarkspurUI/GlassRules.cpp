/*
 * Turns the core's look rules and the kit's strings into values QML can read. A call works out its
 * answer from its arguments and stores nothing, so pill() and backdrop() give the look for the
 * state passed in. The map keys and the fill and outline names are a contract with the QML side: a
 * key renamed here reads as undefined there and is no build error.
 */
#include "LarkspurUI/GlassRules.h"

#include "LarkspurKit/Copy.h"
#include "LarkspurKit/Unicode.h"
#include "LarkspurUI/core/BackdropLook.h"
#include "LarkspurUI/core/PillLook.h"

namespace larkspur::ui {
namespace {

QString fillName(PillLook::Fill fill) {
    switch (fill) {
    case PillLook::Fill::accent: return QStringLiteral("accent");
    case PillLook::Fill::washHover: return QStringLiteral("washHover");
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case PillLook::Fill::wash: break;
    }
    return QStringLiteral("wash");
}

}  // namespace

QString GlassRules::switchOn() const { return QString::fromStdString(Copy::on()); }
QString GlassRules::switchOff() const { return QString::fromStdString(Copy::off()); }

// Only white28 is tested for the outline; another value is reported as "washStrong".
QVariantMap GlassRules::pill(bool prominent, bool enabled, bool pressed, bool reduceMotion) const {
    const PillLook look = PillLook::of(prominent, enabled, pressed, reduceMotion);
    return {
        {QStringLiteral("fill"), fillName(look.fill)},
        {QStringLiteral("outline"),
         look.outline == PillLook::Outline::white28 ? QStringLiteral("white") : QStringLiteral("washStrong")},
        {QStringLiteral("glow"), look.glow},
        {QStringLiteral("opacity"), look.opacity},
        {QStringLiteral("scale"), look.scale},
    };
}

// The glow's centre and radii do not depend on the state; they travel in the same map so that one
// call gives the whole backdrop.
QVariantMap GlassRules::backdrop(bool opaque, bool offscreen, bool dark) const {
    const BackdropLook look = BackdropLook::of(opaque, offscreen, dark ? Appearance::dark : Appearance::light);
    return {
        {QStringLiteral("blur"), look.blur},
        {QStringLiteral("topOpacity"), look.topOpacity},
        {QStringLiteral("bottomOpacity"), look.bottomOpacity},
        {QStringLiteral("glowOpacity"), look.glowOpacity},
        {QStringLiteral("screenBlend"), look.screenBlend},
        {QStringLiteral("glowCentreX"), BackdropLook::glowCentreX},
        {QStringLiteral("glowCentreY"), BackdropLook::glowCentreY},
        {QStringLiteral("glowStartRadius"), BackdropLook::glowStartRadius},
        {QStringLiteral("glowEndRadius"), BackdropLook::glowEndRadius},
    };
}

// The text goes to the kit as UTF-8 and comes back the same way.
QString GlassRules::upperCased(const QString& text) const {
    return QString::fromStdString(Unicode::upperCased(text.toStdString()));
}

}  // namespace larkspur::ui
