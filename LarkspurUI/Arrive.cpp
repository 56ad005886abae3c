/*
 * Brings an item in by driving its opacity and a vertical offset from one progress value.
 * Visibility and window signals, plus one queued call, lead to appearIfSeen, which lets the first
 * sighting through, fixes the timing and starts a clock; play turns clock time into eased progress
 * and show applies it.
 */
#include "LarkspurUI/Arrive.h"

#include "LarkspurUI/KitEasing.h"
#include "LarkspurUI/Kit.h"

#include <QMatrix4x4>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <cmath>

namespace larkspur::ui {

// Moves the item down by `offset` points, leaving its layout place alone.
class RiseTransform : public QQuickTransform {
public:
    using QQuickTransform::QQuickTransform;

    double offset() const { return offset_; }
    void setOffset(double offset) {
        if (offset == offset_) return;
        offset_ = offset;
        update();
    }
    void applyTo(QMatrix4x4* matrix) const override {
        if (offset_ != 0) matrix->translate(0, float(offset_));
    }

private:
    double offset_ = 0;
};

Arrive::Arrive(QObject* attachee) : QObject(attachee), item_(qobject_cast<QQuickItem*>(attachee)) {
    if (!item_) return;
    rise_ = new RiseTransform(this);
    rise_->appendToItem(item_);
    arrival_ = arrival(index_, false);
    show(0);
    entrance_.setStartValue(0.0);
    entrance_.setEndValue(1.0);
    connect(&entrance_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { play(value.toDouble() * entrance_.duration()); });
    connect(item_, &QQuickItem::visibleChanged, this, &Arrive::appearIfSeen);
    connect(item_, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) {
        // The unique connection keeps an item that returns to a window from being connected twice.
        if (window) connect(window, &QWindow::visibleChanged, this, &Arrive::appearIfSeen, Qt::UniqueConnection);
        appearIfSeen();
    });
    // The index and the environment are set after the attached object is made.
    QMetaObject::invokeMethod(this, &Arrive::appearIfSeen, Qt::QueuedConnection);
}

// Counts only until the item appears, since appearIfSeen reads the index once to work out the
// delay.
void Arrive::setIndex(int index) {
    if (index == index_) return;
    index_ = index;
    emit indexChanged();
}

void Arrive::appearIfSeen() {
    if (shown_ || !item_ || !item_->isVisible() || !item_->window() || !item_->window()->isVisible()) return;
    shown_ = true;
    emit shownChanged();
    auto* kit = qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(item_, true));
    const bool offscreen = kit && kit->offscreen();
    arrival_ = arrival(index_, kit && kit->reduceMotion());
    if (offscreen || !arrival_.animation) {
        show(1);
        return;
    }
    easing_ = easingOf(std::get<MotionSpec::Timing>(*arrival_.animation).curve);
    show(0);
    // The clock covers delay and entrance together: a delay of 0.06 s adds 60 ms to the
    // animation's own length.
    entrance_.setDuration(int(std::lround(arrival_.delay * 1000)) + millisecondsOf(*arrival_.animation));
    entrance_.start();
}

void Arrive::play(double elapsed) {
    const double delay = arrival_.delay * 1000;
    const double length = millisecondsOf(*arrival_.animation);
    if (elapsed <= delay) return show(0);
    // With a delay of 60 and a length of 200, elapsed 160 reads the curve at 0.5. At the end
    // progress is exactly 1, whatever the curve returns there.
    show(elapsed - delay >= length ? 1 : easing_.valueForProgress((elapsed - delay) / length));
}

void Arrive::show(double progress) {
    item_->setOpacity(progress);
    rise_->setOffset(arrival_.rise * (1 - progress));
}

}  // namespace larkspur::ui
