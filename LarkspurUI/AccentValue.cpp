/*
 * Resolves an accent's gradient stops and ink to a QColor for light or dark, and looks accents up
 * by name for QML.
 */
#include "LarkspurUI/AccentValue.h"

#include "LarkspurUI/AppearanceTokens.h"

namespace larkspur::ui {
namespace {

// The three colour getters share this mapping from the dark flag to an Appearance.
QColor shade(const Accent::Shade& shade, bool dark) {
    return toQColor(shade.resolved(dark ? Appearance::dark : Appearance::light));
}

}  // namespace

AccentValue::AccentValue() : accent_(AccentPair::mint) {}

QColor AccentValue::top(bool dark) const { return shade(accent_.top, dark); }
QColor AccentValue::bottom(bool dark) const { return shade(accent_.bottom, dark); }
QColor AccentValue::ink(bool dark) const { return shade(accent_.ink, dark); }

AccentValue Accents::named(const QString& name) const {
    return AccentValue(Accent(AccentPair::named(name.toStdString())));
}

}  // namespace larkspur::ui
