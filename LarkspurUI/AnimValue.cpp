/*
 * Describes an optional animation over time: its length, easing curve, text and progress. An empty
 * spec means an immediate change, so the methods treat it apart from the two kinds the variant
 * holds. samples() and progressAt() both read their values off the curve that easing() builds.
 */
#include "LarkspurUI/AnimValue.h"

#include "LarkspurUI/KitEasing.h"
#include "LarkspurUI/core/Motion.h"

#include <algorithm>
#include <charconv>

namespace larkspur::ui {
namespace {

QString shortest(double value) {
    // to_chars writes the shortest digits that read back as the same double, at most 24
    // characters, and no terminating zero, hence the explicit length.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
}

}  // namespace

int AnimValue::milliseconds() const { return spec_ ? millisecondsOf(*spec_) : 0; }

QEasingCurve AnimValue::easing() const {
    if (!spec_) return QEasingCurve(QEasingCurve::Linear);
    return std::visit([](const auto& spec) {
        if constexpr (std::is_same_v<std::decay_t<decltype(spec)>, MotionSpec::Spring>)
            return easingOf(spec);
        else
            return easingOf(spec.curve);
    }, *spec_);
}

QString AnimValue::text() const {
    if (!spec_) return QStringLiteral("none");
    if (const auto* spring = std::get_if<MotionSpec::Spring>(&*spec_)) return QString::fromStdString(spring->description());
    const auto& timing = std::get<MotionSpec::Timing>(*spec_);
    return shortest(timing.duration) + QStringLiteral(" s ") + QString::fromLatin1(timing.curve.caseName());
}

AnimValue AnimValue::reduced(bool reduce) const {
    if (!spec_) return {};
    return AnimValue(std::visit([reduce](const auto& spec) { return Motion::animation(spec, reduce); }, *spec_));
}

QList<qreal> AnimValue::samples(int count) const {
    QList<qreal> values;
    const QEasingCurve curve = easing();
    for (int i = 0; i < count; ++i) {
        // A count of 5 gives 0, 0.25, 0.5, 0.75 and 1; a count of 1 takes the end and avoids
        // dividing by zero.
        const qreal progress = count > 1 ? qreal(i) / (count - 1) : 1;
        values.append(spec_ ? curve.valueForProgress(progress) : (progress < 1 ? 0 : 1));
    }
    return values;
}

qreal AnimValue::progressAt(qreal seconds) const {
    const int length = milliseconds();
    if (!spec_ || seconds * 1000 >= length) return 1;
    // In a 200 ms animation, 0.05 s becomes 50 / 200 = 0.25 on the curve; times before the start
    // count as 0.
    return easing().valueForProgress(std::max<qreal>(seconds, 0) * 1000 / length);
}

}  // namespace larkspur::ui
