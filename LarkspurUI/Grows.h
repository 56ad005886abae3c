#pragma once
// Lets an item grow out of (or shrink back into) another item of the same identity,
// attached to both:
//   Image { Grows.key: photo.id; Grows.space: "library"; Grows.isSource: true; ... }   // a thumbnail
//   Image { Grows.key: photo.id; Grows.space: "library"; Grows.animation: Motion.snappy }  // its large view
// A source keeps its frame (in the window's content item) in a registry per space. When
// an item arrives (is shown in a shown window) with the key of a source that has left
// (was hidden or destroyed), it starts from that source's frame and grows or shrinks to
// its own, about its centre, with `animation` (none, the default, jumps). The source's
// frame is used once. Under reduced motion items simply appear. The grow draws through a
// transform of its own, so the item's position and scale stay the item's.
#include "LarkspurUI/AnimValue.h"
#include "LarkspurUI/FrameTransform.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariant>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class Grows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Grows is only available as attached properties.")
    QML_ATTACHED(Grows)
    Q_PROPERTY(QVariant key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QString space READ space WRITE setSpace NOTIFY spaceChanged)
    Q_PROPERTY(bool isSource READ isSource WRITE setIsSource NOTIFY isSourceChanged)
    Q_PROPERTY(larkspur::ui::AnimValue animation READ animation WRITE setAnimation NOTIFY animationChanged)
    // True while it grows from a source's frame.
    Q_PROPERTY(bool growing READ growing NOTIFY growingChanged)
public:
    explicit Grows(QObject* attachee);
    ~Grows() override;
    static Grows* qmlAttachedProperties(QObject* object) { return new Grows(object); }

    QVariant key() const { return key_; }
    void setKey(const QVariant& key);
    QString space() const { return space_; }
    void setSpace(const QString& space);
    bool isSource() const { return isSource_; }
    void setIsSource(bool isSource);
    AnimValue animation() const { return animation_; }
    void setAnimation(const AnimValue& animation);
    bool growing() const { return grow_.state() == QAbstractAnimation::Running; }

signals:
    void keyChanged();
    void spaceChanged();
    void isSourceChanged();
    void animationChanged();
    void growingChanged();

private:
    bool seen() const;
    void seenChanged();
    void arrive();
    void leave();
    void remember();
    QRectF frame() const;
    void play(double progress);

    QPointer<QQuickItem> item_;
    FrameTransform* transform_ = nullptr;
    QVariant key_;
    QString space_;
    bool isSource_ = false;
    AnimValue animation_;
    bool ready_ = false;
    bool present_ = false;
    QRectF from_;
    QRectF to_;
    QVariantAnimation grow_;
};

}  // namespace larkspur::ui
