/*
 * Wraps a test's QML in a root item over the backdrop, shows it in a window of its own, and lets
 * the test find items, send input and take pictures. The root is created in two steps, so that
 * model, appearance and size are set before creation completes. Lookups start at that root. Clicks
 * and keys are sent to the window, which passes them on to its items, and the event loop then runs
 * so that a test can read the result at once.
 */
#include "ViewScene.h"

#include "LarkspurUI/KitImports.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "testing/ui/Screenshot.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

// The kit's and the views' QML plugins are imported once for this test program, by
// LiveWindowsTests.cpp.

namespace orrery::views::test {

ViewScene::ViewScene(const QByteArray& body, SceneSetup setup) : application_(viewsApplication()), dark_(setup.dark) {
    larkspur::ui::addKitImports(engine_);
    const QByteArray qml = QByteArray(R"(
import QtQuick
import Larkspur.UI
import Orrery.Views
Item {
    id: root
    property BackupModel model
    property bool dark
    Kit.appearance: dark ? Kit.Dark : Kit.Light
    Kit.offscreen: true
    Kit.accent: Accents.named("mint")
    Backdrop { anchors.fill: parent }
)") + body + "\n}\n";
    QQmlComponent component(&engine_);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
    // Creation is left open here so that the initial properties can be set first; bindings on
    // `root.model` then find the model when completeCreate runs.
    QObject* made = component.beginCreate(engine_.rootContext());
    auto* item = qobject_cast<QQuickItem*>(made);
    if (item == nullptr) {
        delete made;
        ADD_FAILURE() << "the scene does not load: " << component.errorString().toStdString();
        // An empty item stands in, so that `root_` is never null: the failure does not stop the
        // test, which goes on to call `item` and `root`.
        root_ = std::make_unique<QQuickItem>();
        return;
    }
    root_.reset(item);
    component.setInitialProperties(item, {{"model", QVariant::fromValue(setup.model)},
                                          {"dark", setup.dark},
                                          {"width", setup.width},
                                          {"height", setup.height}});
    // This sets only the visual parent; `root_` still owns the item.
    item->setParentItem(window_.contentItem());
    component.completeCreate();
    window_.resize(setup.width, setup.height);
    window_.show();
    QCoreApplication::processEvents();
}

// The items go first, while the window that shows them and the engine that made them still exist.
ViewScene::~ViewScene() { root_.reset(); }

QQuickItem& ViewScene::item(const QString& name) {
    if (QQuickItem* found = larkspur::ui::test::findItem(*root_, name)) return *found;
    ADD_FAILURE() << "no item named " << name.toStdString();
    return *root_;
}

bool ViewScene::shows(const QString& name) {
    QQuickItem* found = larkspur::ui::test::findItem(*root_, name);
    // isVisible takes the parents into account, so an item inside a hidden one counts as not
    // shown. A missing item is an answer here, not a failure.
    return found != nullptr && found->isVisible();
}

void ViewScene::settle() {
    // The full 800 ms are always spent, even when nothing moves. The 20 limits one pass over the
    // events to 20 ms, so the wait ends soon after its time.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 800) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QImage ViewScene::grab() {
    QCoreApplication::processEvents();
    return larkspur::ui::test::grab(window_);
}

void ViewScene::save(const QImage& image, const QString& prefix, const QString& name) const {
    larkspur::ui::test::save(image, prefix + (dark_ ? QStringLiteral("-dark") : QStringLiteral("-light")), name);
}

void click(QQuickWindow& window, QQuickItem& item) {
    const QPointF at = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
    const QPointF global = window.mapToGlobal(at);
    // The window receives the event, so the scene position is also the local one. The press lists
    // the left button as held; the release below lists none, as the button is up by then.
    QMouseEvent down(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &up);
    QCoreApplication::processEvents();
}

void press(QQuickWindow& window, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &up);
    QCoreApplication::processEvents();
}

QString accessibleName(QQuickItem& item) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&item);
    // An item without an accessible interface gives an empty string, so a comparison with the
    // expected words fails instead of crashing.
    return access != nullptr ? access->text(QAccessible::Name) : QString();
}

QString accessibleDescription(QQuickItem& item) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&item);
    return access != nullptr ? access->text(QAccessible::Description) : QString();
}

}  // namespace orrery::views::test
