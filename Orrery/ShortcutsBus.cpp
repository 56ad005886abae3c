/*
 * Serves the shortcuts as D-Bus methods and guards them by the caller's user. Each method first
 * calls callerIsOurUser() and only then passes the work to the Shortcuts functions, with the
 * launched model or null. Four methods return their answer directly, while BackUpNow normally
 * delays its reply until the model has been refreshed.
 */
#include "Orrery/ShortcutsBus.h"

#include "Orrery/AppDelegate.h"
#include "Orrery/Shortcuts.h"
#include "Orrery/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>

#include <unistd.h>

namespace orrery {

QString ShortcutsBus::objectPath(const std::string& id) {
    return SingleInstance::objectPath(id) + QStringLiteral("/Shortcuts");
}

// On a refusal this has already sent the error reply, so the value a method returns after a false
// is not sent; a method only has to return.
bool ShortcutsBus::callerIsOurUser() {
    // The bus vouches for the user of a connection that authenticated by its credentials;
    // a caller it cannot name one for (an anonymous one over TCP) is refused as well.
    QDBusConnectionInterface* bus = connection().interface();
    const QDBusReply<uint> user = bus ? bus->serviceUid(message().service()) : QDBusReply<uint>();
    // Both conditions are needed: an invalid reply has no real user in it, and its default value 0
    // would match a process run by root.
    if (user.isValid() && user.value() == ::geteuid()) return true;
    sendErrorReply(QDBusError::AccessDenied,
                   QStringLiteral("only the user who runs the application may use its shortcuts"));
    return false;
}

bool ShortcutsBus::serve(QDBusConnection bus, const std::string& id) {
    return bus.isConnected() && bus.registerObject(objectPath(id), this, QDBusConnection::ExportScriptableSlots);
}

QString ShortcutsBus::BackUpNow() {
    if (!callerIsOurUser()) return {};
    AppDelegate* delegate = AppDelegate::shared;
    if (!delegate) {
        QString line;
        // Without a model the answer comes before this call returns, so capturing the local by
        // reference holds.
        Shortcuts::backUpNow(nullptr, [&](std::string text) { line = QString::fromStdString(text); });
        return line;
    }
    // Tells Qt not to send the return value; the callback below sends the one reply to this call.
    setDelayedReply(true);
    // Paired with callAnswered() in the callback, which runs after the reply has been handed to
    // the bus, so a quit that waits for the call does not overtake its answer.
    delegate->callStarted();
    // The connection and the message are copied now because QDBusContext offers them only while
    // the method is being served, and the callback may run later.
    Shortcuts::backUpNow(&delegate->model(),
                         [delegate, bus = connection(), call = message()](std::string line) {
                             bus.send(call.createReply(QString::fromStdString(line)));
                             delegate->callAnswered();
                         });
    return {};
}

QString ShortcutsBus::StopBackup() {
    if (!callerIsOurUser()) return {};
    return QString::fromStdString(Shortcuts::stopBackup(Shortcuts::launchedModel()));
}

QString ShortcutsBus::CurrentBackup() {
    if (!callerIsOurUser()) return {};
    return QString::fromStdString(Shortcuts::currentBackup(Shortcuts::launchedModel()));
}

QString ShortcutsBus::LastBackup() {
    if (!callerIsOurUser()) return {};
    return QString::fromStdString(Shortcuts::lastBackup(Shortcuts::launchedModel()));
}

bool ShortcutsBus::UseFolder(const QString& path) {
    if (!callerIsOurUser()) return false;
    return Shortcuts::useFolder(Shortcuts::launchedModel(), path.toStdString());
}

}  // namespace orrery
