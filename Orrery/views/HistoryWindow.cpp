/*
 * Hosts the history window: the constructor only stores a builder for the content, and show()
 * passes it to showSecondary with the title, size and accent. The builder loads HistoryRoot from
 * the resources and sets the model as an initial property, so it is there before the component
 * completes. It captures this, so the host must stay at its address while the builder can be
 * called.
 */
#include "Orrery/views/HistoryWindow.h"

#include "Orrery/model/BackupModel.h"
#include "Orrery/views/SecondaryWindow.h"
#include "OrreryCore/texts/WordsKey.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtGlobal>

namespace orrery::views {

HistoryWindow::HistoryWindow(BackupModel& model, QQmlEngine& engine) : model(model), engine(engine) {
    content = [this]() -> std::unique_ptr<QQuickItem> {
        QQmlComponent component(&this->engine, QUrl(QStringLiteral("qrc:/Orrery/Views/qml/HistoryRoot.qml")));
        const QVariantMap properties{{QStringLiteral("model"), QVariant::fromValue<QObject*>(&this->model)},
                                     {QStringLiteral("listsOpen"), false}};
        std::unique_ptr<QObject> made(component.isReady() ? component.createWithInitialProperties(properties)
                                                          : nullptr);
        if (auto* item = qobject_cast<QQuickItem*>(made.get())) {
            // Ownership moves to the item pointer; without the release both pointers would delete
            // the object.
            made.release();
            return std::unique_ptr<QQuickItem>(item);
        }
        qWarning("the history window's content does not load: %s", qPrintable(component.errorString()));
        return std::make_unique<QQuickItem>();
    };
}

void HistoryWindow::show() {
    showSecondary(engine, glass, QString::fromStdString(Words::key::historyTitle()), width, height,
                  model.context()->accent(), content);
}

}  // namespace orrery::views
