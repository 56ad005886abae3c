#pragma once
// One of the kit's animations as a QML value (`animSpec`), or none: what KitAnimation
// plays. Made by the Motion singleton: `Motion.snappy`, `Motion.animation(Motion.count,
// Kit.reduceMotion)`.
#include "LarkspurUI/core/AnimSpec.h"

#include <QEasingCurve>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class AnimValue {
    Q_GADGET
    QML_VALUE_TYPE(animSpec)
    // No animation: the change happens at once.
    Q_PROPERTY(bool none READ none CONSTANT)
    Q_PROPERTY(bool spring READ spring CONSTANT)
    // How long it plays (a spring until it has settled); 0 for none.
    Q_PROPERTY(int milliseconds READ milliseconds CONSTANT)
    Q_PROPERTY(QEasingCurve easing READ easing CONSTANT)
    // "0.12 s easeOut", "spring(0.3, 0.72)" or "none".
    Q_PROPERTY(QString text READ text CONSTANT)
public:
    AnimValue() = default;  // none
    explicit AnimValue(AnimSpec spec) : spec_(std::move(spec)) {}

    const AnimSpec& spec() const { return spec_; }
    bool none() const { return !spec_.has_value(); }
    bool spring() const { return spec_ && std::holds_alternative<MotionSpec::Spring>(*spec_); }
    int milliseconds() const;
    QEasingCurve easing() const;
    QString text() const;

    // What plays under `reduce`: this animation itself when false, else its reduced
    // substitute (Motion::animation).
    Q_INVOKABLE larkspur::ui::AnimValue reduced(bool reduce) const;
    // The eased progress at `count` (at least 2) even steps from start to end; a spring's
    // passes 1 before it settles. None jumps: 0 then 1 at the very end.
    Q_INVOKABLE QList<qreal> samples(int count) const;
    // The eased progress `seconds` after the start: 0 at the start, 1 from the end on. For
    // pieces whose look is a function of the time since they began, so that any moment of
    // them can be drawn. None is at its end at once.
    Q_INVOKABLE qreal progressAt(qreal seconds) const;

    bool operator==(const AnimValue& other) const { return spec_ == other.spec_; }

private:
    AnimSpec spec_;
};

}  // namespace larkspur::ui
