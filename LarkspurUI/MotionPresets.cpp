#include "LarkspurUI/MotionPresets.h"

namespace larkspur::ui {

QVariantList MotionPresets::presets() const {
    QVariantList list;
    for (const auto& timing : MotionSpec::timings) list.append(QVariant::fromValue(AnimValue(timing)));
    for (const auto& spring : MotionSpec::springs) list.append(QVariant::fromValue(AnimValue(spring)));
    return list;
}

}  // namespace larkspur::ui
