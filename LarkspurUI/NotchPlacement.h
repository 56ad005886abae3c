#pragma once
// Notch placements for QML, as the singleton `Notch`: `Notch.fallbackFrame(340, 64)` is
// where a panel of that size goes on the geometry used when no screen is known (a 1440 x
// 900 screen), in that screen's own coordinates (origin at its top left, y down).
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class NotchPlacement : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Notch)
    QML_SINGLETON
public:
    Q_INVOKABLE QRectF fallbackFrame(qreal width, qreal height) const;
};

}  // namespace larkspur::ui
