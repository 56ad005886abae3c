/*
 * Paints the application's window icon over the item, and finds an icon by id, first as a file in
 * the program's share folder and then in the icon theme.
 */
#include "LarkspurUI/ApplicationIcon.h"

#include "LarkspurKit/MainBundle.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

namespace larkspur::ui {

ApplicationIcon::ApplicationIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void ApplicationIcon::paint(QPainter* painter) {
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull()) return;
    // toAlignedRect() rounds outwards, so a width of 10.5 starting at 0 is painted as 11.
    icon.paint(painter, boundingRect().toAlignedRect());
}

QIcon ApplicationIcon::named(const QString& id) {
    // share/<build-time id>/Info.json: its share folder is the program's.
    const auto share = MainBundle::infoFile().parent_path().parent_path();
    const QString own = QString::fromStdString((share / "icons" / "hicolor" / "scalable" / "apps").string()) +
                        QLatin1Char('/') + id + QStringLiteral(".svg");
    if (QFileInfo(own).isFile()) return QIcon(own);
    return QIcon::fromTheme(id);
}

}  // namespace larkspur::ui
