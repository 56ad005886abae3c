#pragma once
// The containment mask of a capsule as wide and high as `item` (round ends of half its
// height), so that clicks in the corners outside the rounded ends pass by:
//   containmentMask: CapsuleMask { item: control }
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class CapsuleMask : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
public:
    using QObject::QObject;

    QQuickItem* item() const { return item_; }
    void setItem(QQuickItem* item);

    // Whether `point`, in the item's coordinates, lies in the capsule.
    Q_INVOKABLE bool contains(const QPointF& point) const;

signals:
    void itemChanged();

private:
    QPointer<QQuickItem> item_;
};

}  // namespace larkspur::ui
