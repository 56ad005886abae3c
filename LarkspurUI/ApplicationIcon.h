#pragma once
// The running application's icon (its window icon), drawn to fill the item. Nothing is
// drawn when the application has none. Assistive technologies do not see it.
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class ApplicationIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ApplicationIcon(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};

}  // namespace larkspur::ui
