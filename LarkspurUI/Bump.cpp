/*
 * Pulses an item's scale with one clock that spans both the way up and the way back. A changed
 * trigger restarts the clock, play picks the half and eases within it, and show passes the scale
 * to the transform and the value property.
 */
#include "LarkspurUI/Bump.h"

#include "LarkspurUI/Kit.h"
#include "LarkspurUI/KitEasing.h"

#include <QtQml/qqml.h>

namespace larkspur::ui {

Bump::Bump(QObject* attachee) : QObject(attachee), item_(qobject_cast<QQuickItem*>(attachee)) {
    spring_ = easingOf(MotionSpec::pop);
    if (item_) transform_ = new FrameTransform(item_, this);
    pulse_.setStartValue(0.0);
    pulse_.setEndValue(1.0);
    pulse_.setDuration(upMilliseconds + downMilliseconds);
    connect(&pulse_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& progress) { play(progress.toDouble() * pulse_.duration()); });
    connect(&pulse_, &QAbstractAnimation::finished, this, [this] { show(1); });
    // The first values arrive while the item is made; the queue runs after that.
    QMetaObject::invokeMethod(this, [this] { ready_ = true; }, Qt::QueuedConnection);
}

void Bump::setTrigger(const QVariant& trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    emit triggerChanged();
    // The trigger is already stored here, so a first value is remembered and setting it again
    // later starts nothing.
    if (!ready_ || !item_) return;
    auto* kit = qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(item_, true));
    if (kit && kit->reduceMotion()) return;
    pulse_.stop();
    // Stopping by hand does not emit finished, so the scale is reset here.
    show(1);
    pulse_.start();
}

void Bump::setScale(double scale) {
    if (scale == scale_) return;
    scale_ = scale;
    emit scaleChanged();
}

void Bump::play(double elapsed) {
    if (elapsed < upMilliseconds) return show(1 + (scale_ - 1) * spring_.valueForProgress(elapsed / upMilliseconds));
    const double down = std::min(1.0, (elapsed - upMilliseconds) / downMilliseconds);
    // At 225 ms the way back is (225 - 100) / 250 = 0.5 through.
    show(scale_ + (1 - scale_) * spring_.valueForProgress(down));
}

void Bump::show(double value) {
    if (value == value_) return;
    value_ = value;
    if (transform_) transform_->set({}, {value, value});
    emit valueChanged();
}

}  // namespace larkspur::ui
