/*
 * Turns two inline QML documents into the items of the companion's panels. install() stores two
 * factories on the companion; when one runs, it passes the companion it was given to make(), which
 * compiles the text, sets the required properties and returns an owned item or throws. Clicks in
 * the QML go back to that companion through the `companion` property.
 */
#include "Orrery/views/NotchViews.h"

#include "Orrery/views/NotchCompanion.h"

#include <QQmlComponent>

#include <stdexcept>
#include <string>

namespace orrery::views::NotchViews {
namespace {

const QByteArray shapeQml = R"(
import QtQuick
import Larkspur.UI
import Orrery.Views
NotchShape {
    required property var companion
    required property var accent
    viewState: companion.state
    pause: () => companion.pause()
    stop: () => companion.stop()
    open: () => companion.open()
    Kit.accent: accent
})";

// The whole rectangle takes clicks.
const QByteArray spotQml = R"(
import QtQuick
Rectangle {
    required property var companion
    color: "black"
    MouseArea {
        objectName: "spotClicks"
        anchors.fill: parent
        onClicked: companion.open()
    }
})";

std::unique_ptr<QQuickItem> make(QQmlEngine& engine, const QByteArray& qml, const char* name,
                                 const QVariantMap& properties) {
    QQmlComponent component(&engine);
    // setData() takes the text itself; the URL only serves as base for relative references and as
    // the place named in errors.
    component.setData(qml, QUrl(QStringLiteral("qrc:/Orrery/Views/notch/%1.qml").arg(QLatin1String(name))));
    // Required properties have to be there at creation, so they go in here; set afterwards, they
    // would come too late and creation would fail.
    std::unique_ptr<QObject> made(component.createWithInitialProperties(properties));
    auto* item = qobject_cast<QQuickItem*>(made.get());
    // Also reached when the root is no QQuickItem; `made` then deletes it as the exception leaves.
    if (item == nullptr)
        throw std::runtime_error(std::string("the notch ") + name +
                                 " does not load: " + component.errorString().toStdString());
    // Without this both pointers would delete the same object.
    made.release();
    return std::unique_ptr<QQuickItem>(item);
}

}  // namespace

std::unique_ptr<QQuickItem> makePanelContent(QQmlEngine& engine, NotchCompanion& companion,
                                             const larkspur::ui::AccentValue& accent) {
    return make(engine, shapeQml, "shape",
                {{QStringLiteral("companion"), QVariant::fromValue<QObject*>(&companion)},
                 {QStringLiteral("accent"), QVariant::fromValue(accent)}});
}

std::unique_ptr<QQuickItem> makeSpot(QQmlEngine& engine, NotchCompanion& companion) {
    return make(engine, spotQml, "spot", {{QStringLiteral("companion"), QVariant::fromValue<QObject*>(&companion)}});
}

void install(NotchCompanion& companion, QQmlEngine& engine, const larkspur::ui::AccentValue& accent) {
    // The accent is copied, the engine only referenced: it must outlive the use of both factories.
    companion.shapeContent = [&engine, accent](NotchCompanion& self) { return makePanelContent(engine, self, accent); };
    companion.spotContent = [&engine](NotchCompanion& self) { return makeSpot(engine, self); };
}

}  // namespace orrery::views::NotchViews
