#pragma once
// The measures of the kit's round marks for QML, as the singleton `Marks`: where the drawn
// check sits (CheckGeometry) and the rings and counts of the state symbol
// (StateSymbolRules).
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

// The check of one view (`checkShape`): the disc's square (`x`, `y`, `side`), the stroke's
// three points relative to it, its line width and the length of its path.
class CheckShape {
    Q_GADGET
    QML_VALUE_TYPE(checkShape)
    Q_PROPERTY(qreal x MEMBER x CONSTANT)
    Q_PROPERTY(qreal y MEMBER y CONSTANT)
    Q_PROPERTY(qreal side MEMBER side CONSTANT)
    Q_PROPERTY(QPointF start MEMBER start CONSTANT)
    Q_PROPERTY(QPointF corner MEMBER corner CONSTANT)
    Q_PROPERTY(QPointF end MEMBER end CONSTANT)
    Q_PROPERTY(qreal lineWidth MEMBER lineWidth CONSTANT)
    Q_PROPERTY(qreal length MEMBER length CONSTANT)
public:
    qreal x = 0;
    qreal y = 0;
    qreal side = 0;
    QPointF start;
    QPointF corner;
    QPointF end;
    qreal lineWidth = 0;
    qreal length = 0;

    bool operator==(const CheckShape&) const = default;
};

class Marks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    Q_INVOKABLE larkspur::ui::CheckShape check(qreal width, qreal height) const;
    Q_INVOKABLE qreal ringLine(qreal size) const;
    Q_INVOKABLE qreal countFontSize(qint64 count, qreal size) const;
};

}  // namespace larkspur::ui
