#include "LarkspurUI/ApplicationIcon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>

namespace larkspur::ui {

ApplicationIcon::ApplicationIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void ApplicationIcon::paint(QPainter* painter) {
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull()) return;
    icon.paint(painter, boundingRect().toAlignedRect());
}

}  // namespace larkspur::ui
