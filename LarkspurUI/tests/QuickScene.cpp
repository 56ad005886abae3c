/*
 * Builds a QML item from text, puts it in a shown window, and finds and clicks items in it.
 * Loading and lookup failures are reported to the running test but still leave a valid item
 * behind, so the references handed out can be used.
 */
#include "QuickScene.h"

#include "LarkspurUI/KitImports.h"
#include "TestApplication.h"
#include "testing/ui/Screenshot.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <stdexcept>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)

namespace larkspur::test {

QuickScene::QuickScene(const QByteArray& qml) : application_(testApplication()) {
    ui::addKitImports(engine_);
    QQmlComponent component(&engine_);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
    // Creating in two steps gives the item its parent before its bindings first run and
    // Component.onCompleted fires. The window takes its size after completion, when a bound width
    // or height has its value.
    QObject* made = component.beginCreate(engine_.rootContext());
    auto* item = qobject_cast<QQuickItem*>(made);
    if (item == nullptr) {
        delete made;
        ADD_FAILURE() << "the scene does not load: " << component.errorString().toStdString();
        // An empty item stands in, so `root()` has something to return.
        root_ = std::make_unique<QQuickItem>();
        return;
    }
    root_.reset(item);
    item->setParentItem(window_.contentItem());
    component.completeCreate();
    window_.resize(int(item->width()), int(item->height()));
    window_.show();
}

// The item goes while its window and engine still exist.
QuickScene::~QuickScene() { root_.reset(); }

QQuickItem& QuickScene::item(const char* name) {
    if (auto* found = ui::test::findItem(*root_, QString::fromLatin1(name))) return *found;
    ADD_FAILURE() << "no item named " << name;
    return *root_;
}

QPoint centreOf(QQuickItem& item) { return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint(); }

void click(QQuickWindow& window, QQuickItem& item) {
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, centreOf(item));
}

QAccessibleInterface& accessible(QQuickItem& item) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&item);
    if (access == nullptr) throw std::runtime_error("no accessible interface");
    return *access;
}

}  // namespace larkspur::test
