#pragma once

#include "LarkspurKit/Accent.h"
#include "LarkspurUI/AppearanceTokens.h"

#include <QColor>

namespace larkspur::ui::test {

// The mint accent's gradient halfway down, in `look`: what a probe through the middle of a
// lit capsule, fill or dot lands on.
inline QColor accentHalfway(Appearance look) {
    const auto mint = Accent(AccentPair::mint);
    const QColor top = toQColor(mint.top.resolved(look));
    const QColor bottom = toQColor(mint.bottom.resolved(look));
    return QColor::fromRgbF((top.redF() + bottom.redF()) / 2, (top.greenF() + bottom.greenF()) / 2,
                            (top.blueF() + bottom.blueF()) / 2);
}

}  // namespace larkspur::ui::test
