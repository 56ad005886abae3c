#pragma once
// The kit's thirteen presets in QML, as the singleton `Motion`: `Motion.press` to
// `Motion.crossfade` (timed) and `Motion.snappy` to `Motion.collapse` (springs), each the
// animation itself, which never looks at reduced motion; `Motion.none`; and
// `Motion.animation(spec, reduce)`, which applies the one reduced-motion rule. Views pass
// their Kit.reduceMotion: `KitAnimation { spec: Motion.pop; reduce: item.Kit.reduceMotion }`.
#include "LarkspurUI/AnimValue.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class MotionPresets : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Motion)
    QML_SINGLETON
    Q_PROPERTY(larkspur::ui::AnimValue none READ none CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue press READ press CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue quick READ quick CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue standard READ standard CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue enter READ enter CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue exit READ exit CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue count READ count CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue focal READ focal CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue crossfade READ crossfade CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue snappy READ snappy CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue fill READ fill CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue pop READ pop CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue settle READ settle CONSTANT)
    Q_PROPERTY(larkspur::ui::AnimValue collapse READ collapse CONSTANT)
    // The thirteen in the order above, for lists such as the gallery's.
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)
public:
    AnimValue none() const { return {}; }
    AnimValue press() const { return AnimValue(MotionSpec::press); }
    AnimValue quick() const { return AnimValue(MotionSpec::quick); }
    AnimValue standard() const { return AnimValue(MotionSpec::standard); }
    AnimValue enter() const { return AnimValue(MotionSpec::enter); }
    AnimValue exit() const { return AnimValue(MotionSpec::exit); }
    AnimValue count() const { return AnimValue(MotionSpec::count); }
    AnimValue focal() const { return AnimValue(MotionSpec::focal); }
    AnimValue crossfade() const { return AnimValue(MotionSpec::crossfade); }
    AnimValue snappy() const { return AnimValue(MotionSpec::snappy); }
    AnimValue fill() const { return AnimValue(MotionSpec::fill); }
    AnimValue pop() const { return AnimValue(MotionSpec::pop); }
    AnimValue settle() const { return AnimValue(MotionSpec::settle); }
    AnimValue collapse() const { return AnimValue(MotionSpec::collapse); }
    QVariantList presets() const;

    // `spec` itself, or under `reduce` its reduced substitute (possibly none).
    Q_INVOKABLE larkspur::ui::AnimValue animation(const larkspur::ui::AnimValue& spec, bool reduce) const {
        return spec.reduced(reduce);
    }
    // A timed animation of one of the kit's curves ("easeOut", "easeIn" or "easeInOut")
    // for the few pieces whose length no preset has; none for another curve name.
    Q_INVOKABLE larkspur::ui::AnimValue timing(qreal seconds, const QString& curve) const;
};

}  // namespace larkspur::ui
