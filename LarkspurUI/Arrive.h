#pragma once
// A staggered entrance, attached to any item of a list:
//   delegate: Row { Arrive.index: index; ... }
// Until it first appears (in a shown window, visible) the item is transparent; then it
// fades in while rising 8 pt into place, with the kit's `enter` timing, item `index`
// starting 0.03 s per place later than the first (at most 0.18 s). Under reduced motion
// it only fades, in 0.15 s and without delay; drawn offscreen it is shown at once. It
// comes in once per item: later changes replay nothing. Arrive drives the item's opacity,
// so the item should not set one of its own.
#include "LarkspurUI/core/Arrival.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace larkspur::ui {

class RiseTransform;

class Arrive : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Arrive is only available as attached properties.")
    QML_ATTACHED(Arrive)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    // True from the moment it starts to come in (or is shown at once).
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    explicit Arrive(QObject* attachee);
    static Arrive* qmlAttachedProperties(QObject* object) { return new Arrive(object); }

    int index() const { return index_; }
    void setIndex(int index);
    bool shown() const { return shown_; }

signals:
    void indexChanged();
    void shownChanged();

private:
    void appearIfSeen();
    // Where the entrance stands `elapsed` milliseconds after it was started.
    void play(double elapsed);
    void show(double progress);

    QPointer<QQuickItem> item_;
    RiseTransform* rise_ = nullptr;
    int index_ = 0;
    bool shown_ = false;
    Arrival arrival_;
    QEasingCurve easing_;
    // Runs on the animation clock from the start of the delay to the end of the entrance.
    QVariantAnimation entrance_;
};

}  // namespace larkspur::ui
