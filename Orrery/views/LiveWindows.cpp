/*
 * Opens and steers the one main window through the kit's host. open() gives the host the title,
 * the size, a builder for the content and a close handler; the other methods only ask or direct
 * that host. The builder reads contentProperties when it runs, so they must be set before open().
 */
#include "Orrery/views/LiveWindows.h"

#include "OrreryCore/texts/Words.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>


namespace orrery::views {

LiveWindows::LiveWindows(QQmlEngine& engine, larkspur::Log log) : engine_(engine), log_(std::move(log)) {}

void LiveWindows::open() {
    const QString title = QString::fromStdString(Words::appName());
    host_.show(
        title,
        [this] {
            // The close is logged before lastClosed runs, since that callback may end the
            // application; it may also be unset.
            log_.write(larkspur::Log::Level::info, "the main window is closed");
            if (lastClosed) lastClosed();
        },
        [] { return true; }, width, height,
        [this]() -> std::unique_ptr<QQuickItem> {
            QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/Orrery/Views/qml/MainWindow.qml")));
            // A component that failed to load has nothing to make initial properties for.
            std::unique_ptr<QObject> made(component.isReady() ? component.createWithInitialProperties(contentProperties)
                                                              : nullptr);
            if (auto* item = qobject_cast<QQuickItem*>(made.get())) {
                made.release();
                return std::unique_ptr<QQuickItem>(item);
            }
            log_.error("the main window's content does not load: " + component.errorString().toStdString());
            return std::make_unique<QQuickItem>();
        });
    // The window can be reached only after show(), so its least size is set here.
    if (QQuickWindow* shown = host_.window()) shown->setMinimumSize(QSize(int(minimumWidth), int(minimumHeight)));
    log_.write(larkspur::Log::Level::info, "the main window is open");
}

bool LiveWindows::anyVisible() const { return host_.isVisible(); }

bool LiveWindows::hasMain() const { return host_.hosted(); }

void LiveWindows::front() {
    QQuickWindow* shown = host_.window();
    // A window may exist without hosted content; such a one is not brought back.
    if (shown == nullptr || !host_.hosted()) return;
    shown->show();
    shown->raise();
    shown->requestActivate();
}

void LiveWindows::closeAll() {
    if (host_.hosted()) host_.close();
}

void LiveWindows::activate() {
    // Unlike front(), this leaves a hidden window hidden.
    if (QQuickWindow* shown = host_.window(); shown != nullptr && shown->isVisible()) shown->requestActivate();
}

}  // namespace orrery::views
