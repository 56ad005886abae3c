// The Qt Quick tests of the kit's QML module: every tst_*.qml file beside this one.
#include "LarkspurUI/KitImports.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { larkspur::ui::addKitImports(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(LarkspurUIQuick, Setup)

#include "main.moc"
