#pragma once
// A short springy pulse of scale each time a trigger changes, attached to any item:
//   Rectangle { Bump.trigger: year.count; Bump.scale: 1.025 }
// On each change of `trigger` (by value; the value it is first given is no change) the
// item grows to `scale` in 0.1 s and comes back to 1 in 0.25 s, both with the curve of the
// `pop` spring, about its centre. A new change during a pulse starts it again. Under
// reduced motion nothing happens. The pulse draws through a transform of its own, so the
// item's `scale` stays the item's.
#include "LarkspurUI/FrameTransform.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class Bump : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Bump is only available as attached properties.")
    QML_ATTACHED(Bump)
    Q_PROPERTY(QVariant trigger READ trigger WRITE setTrigger NOTIFY triggerChanged)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)
    // The scale the pulse draws the item at now.
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
public:
    // How long the two steps take, in milliseconds.
    static constexpr int upMilliseconds = 100;
    static constexpr int downMilliseconds = 250;

    explicit Bump(QObject* attachee);
    static Bump* qmlAttachedProperties(QObject* object) { return new Bump(object); }

    QVariant trigger() const { return trigger_; }
    void setTrigger(const QVariant& trigger);
    double scale() const { return scale_; }
    void setScale(double scale);
    double value() const { return value_; }

signals:
    void triggerChanged();
    void scaleChanged();
    void valueChanged();

private:
    void play(double elapsed);
    void show(double value);

    QPointer<QQuickItem> item_;
    FrameTransform* transform_ = nullptr;
    QVariant trigger_;
    double scale_ = 1;
    double value_ = 1;
    // Changes made while the item is being made are its first values, not triggers.
    bool ready_ = false;
    QEasingCurve spring_;
    // Runs on the animation clock for the whole pulse.
    QVariantAnimation pulse_;
};

}  // namespace larkspur::ui
