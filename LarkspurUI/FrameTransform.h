#pragma once
// Moves and scales an item about its centre without touching its own position, scale or
// layout place: what the bump and grow effects draw with.
#include <QMatrix4x4>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>

namespace larkspur::ui {

class FrameTransform : public QQuickTransform {
public:
    FrameTransform(QQuickItem* item, QObject* parent) : QQuickTransform(parent), item_(item) { appendToItem(item); }

    // Scales by `scale` (x and y) about the centre, then shifts by `shift`.
    void set(QPointF shift, QPointF scale) {
        if (shift == shift_ && scale == scale_) return;
        shift_ = shift;
        scale_ = scale;
        update();
    }
    QPointF shift() const { return shift_; }
    QPointF scale() const { return scale_; }

    void applyTo(QMatrix4x4* matrix) const override {
        if (!item_ || (shift_.isNull() && scale_ == QPointF(1, 1))) return;
        const QPointF centre(item_->width() / 2, item_->height() / 2);
        matrix->translate(float(shift_.x() + centre.x()), float(shift_.y() + centre.y()));
        matrix->scale(float(scale_.x()), float(scale_.y()));
        matrix->translate(float(-centre.x()), float(-centre.y()));
    }

private:
    QPointer<QQuickItem> item_;
    QPointF shift_;
    QPointF scale_{1, 1};
};

}  // namespace larkspur::ui
