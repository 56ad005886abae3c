#include "Orrery/ShortcutsBus.h"

#include "Orrery/AppDelegate.h"
#include "Orrery/Shortcuts.h"
#include "Orrery/SingleInstance.h"

#include <QDBusMessage>

namespace orrery {

QString ShortcutsBus::objectPath(const std::string& id) {
    return SingleInstance::objectPath(id) + QStringLiteral("/Shortcuts");
}

bool ShortcutsBus::serve(QDBusConnection bus, const std::string& id) {
    return bus.isConnected() && bus.registerObject(objectPath(id), this, QDBusConnection::ExportScriptableSlots);
}

QString ShortcutsBus::BackUpNow() {
    AppDelegate* delegate = AppDelegate::shared;
    if (!delegate) {
        QString line;
        Shortcuts::backUpNow(nullptr, [&](std::string text) { line = QString::fromStdString(text); });
        return line;
    }
    setDelayedReply(true);
    delegate->callStarted();
    Shortcuts::backUpNow(&delegate->model(),
                         [delegate, bus = connection(), call = message()](std::string line) {
                             bus.send(call.createReply(QString::fromStdString(line)));
                             delegate->callAnswered();
                         });
    return {};
}

QString ShortcutsBus::StopBackup() { return QString::fromStdString(Shortcuts::stopBackup(Shortcuts::launchedModel())); }

QString ShortcutsBus::CurrentBackup() {
    return QString::fromStdString(Shortcuts::currentBackup(Shortcuts::launchedModel()));
}

QString ShortcutsBus::LastBackup() { return QString::fromStdString(Shortcuts::lastBackup(Shortcuts::launchedModel())); }

bool ShortcutsBus::UseFolder(const QString& path) {
    return Shortcuts::useFolder(Shortcuts::launchedModel(), path.toStdString());
}

}  // namespace orrery
