/*
 * Wraps the core's timings and springs as AnimValue for QML, as one list or by curve name.
 */
#include "LarkspurUI/MotionPresets.h"

namespace larkspur::ui {

QVariantList MotionPresets::presets() const {
    QVariantList list;
    for (const auto& timing : MotionSpec::timings) list.append(QVariant::fromValue(AnimValue(timing)));
    for (const auto& spring : MotionSpec::springs) list.append(QVariant::fromValue(AnimValue(spring)));
    return list;
}

AnimValue MotionPresets::timing(qreal seconds, const QString& curve) const {
    for (const MotionSpec::Curve& known : {MotionSpec::Curve::easeOut(), MotionSpec::Curve::easeIn(),
                                           MotionSpec::Curve::easeInOut()})
        if (curve == QLatin1String(known.caseName().data(), qsizetype(known.caseName().size())))
            return AnimValue(MotionSpec::Timing{.duration = seconds, .curve = known});
    return {};
}

}  // namespace larkspur::ui
