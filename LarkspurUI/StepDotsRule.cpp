/*
 * Turns the results of StepDotsLayout into types QML can read: a list of maps, a string and an
 * AnimValue. It keeps no state, so a binding is renewed only when its arguments change. The map
 * keys and fill names are plain strings that the QML side must match exactly.
 */
#include "LarkspurUI/StepDotsRule.h"

#include "LarkspurUI/core/StepDotsLayout.h"

#include <QVariantMap>

namespace larkspur::ui {
namespace {

QString fillName(StepDotsLayout::Fill fill) {
    switch (fill) {
    case StepDotsLayout::Fill::accent: return QStringLiteral("accent");
    case StepDotsLayout::Fill::secondary: return QStringLiteral("secondary");
    // Leaves the switch for the shared return below, which also gives a value outside the enum a
    // name.
    case StepDotsLayout::Fill::washHover: break;
    }
    return QStringLiteral("washHover");
}

}  // namespace

QVariantList StepDotsRule::dots(int count, int current) const {
    QVariantList list;
    for (const StepDotsLayout::Dot& dot : StepDotsLayout::dots(count, current))
        list.append(QVariantMap{{QStringLiteral("x"), dot.x},
                                {QStringLiteral("width"), dot.width},
                                {QStringLiteral("fill"), fillName(dot.fill)}});
    return list;
}

double StepDotsRule::width(int count, int current) const { return StepDotsLayout::width(count, current); }

QString StepDotsRule::label(int count, int current) const {
    return QString::fromStdString(StepDotsLayout::label(count, current));
}

AnimValue StepDotsRule::animation(bool reduce) const { return AnimValue(StepDotsLayout::animation(reduce)); }

}  // namespace larkspur::ui
