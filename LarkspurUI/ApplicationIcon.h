#pragma once
// The running application's icon (its window icon), drawn to fill the item. Nothing is
// drawn when the application has none. Assistive technologies do not see it.
//   QGuiApplication::setWindowIcon(ApplicationIcon::named(id));
#include <QIcon>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace larkspur::ui {

class ApplicationIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ApplicationIcon(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

    // The application's icon named `id`: its own copy in share/icons/hicolor/scalable/apps/
    // beside the program's folder (bin/../share, the same in the build tree as in an
    // installed copy, found whether or not that share folder is among the desktop's data
    // folders), else the icon theme's; a null icon when neither has it.
    static QIcon named(const QString& id);
};

}  // namespace larkspur::ui
