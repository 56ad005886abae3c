/*
 * Hosts the settings window. The constructor keeps the references and prepares a builder for the
 * content without running it; show() hands that builder to showSecondary with the title, size and
 * accent.
 */
#include "Orrery/views/SettingsWindow.h"

#include "LarkspurKit/Log.h"
#include "Orrery/model/BackupModel.h"
#include "Orrery/views/SecondaryWindow.h"
#include "OrreryCore/texts/WordsKey.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace orrery::views {

SettingsWindow::SettingsWindow(BackupModel& model, QQmlEngine& engine, Updater& updater)
    : model(model), engine(engine), updater(updater), selection(model.context()->defaults()) {
    // The builder captures `this`, so the host must stay alive and at the same address as long as
    // the builder can be called.
    content = [this]() -> std::unique_ptr<QQuickItem> {
        QQmlComponent component(&this->engine, QUrl(QStringLiteral("qrc:/Orrery/Views/qml/SettingsRoot.qml")));
        // Passed as initial properties, these are set before the component's bindings are first
        // evaluated, so the QML can rely on them from the start.
        const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject*>(&this->model)},
                                     {QStringLiteral("selection"), QVariant::fromValue<QObject*>(&selection)},
                                     {QStringLiteral("updater"), QVariant::fromValue<QObject*>(&this->updater)}};
        // A component that failed to load has nothing to make initial properties for.
        std::unique_ptr<QObject> made(component.isReady() ? component.createWithInitialProperties(properties)
                                                          : nullptr);
        // Ownership moves only once the cast succeeds; a root object that is no QQuickItem stays
        // in `made` and is deleted on return.
        if (auto* item = qobject_cast<QQuickItem*>(made.get())) {
            made.release();
            return std::unique_ptr<QQuickItem>(item);
        }
        larkspur::Log(this->model.context()->bundleId(), "window")
            .error("the settings window's content does not load: " + component.errorString().toStdString());
        return std::make_unique<QQuickItem>();
    };
}

void SettingsWindow::show() {
    showSecondary(engine, glass, QString::fromStdString(Words::key::settingsTitle()), width, height,
                  model.context()->accent(), content);
}

}  // namespace orrery::views
