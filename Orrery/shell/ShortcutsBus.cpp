/*
 * Serves the shortcuts to callers on the session bus. Each verb first checks that the caller is
 * the application's own user, then goes through answerLater, which turns off Qt's automatic reply
 * and hands the decision a callback that sends the real one. The delegate is told when a call
 * starts and when it is answered. Until launched() supplies a delegate, the shortcuts get a null
 * model and answer for that themselves.
 */
#include "Orrery/shell/ShortcutsBus.h"

#include "Orrery/shell/AppDelegate.h"
#include "Orrery/shell/Shortcuts.h"
#include "platform/bus/OwnUser.h"

#include <QDBusError>
#include <QDBusMessage>

namespace orrery {

namespace {

void send(const QDBusConnection& bus, const QDBusMessage& call, const Shortcuts::Answer& answer) {
    const QString line = QString::fromStdString(answer.line);
    // A refusal travels as a D-Bus error with the sentence as its message, which the command
    // prints before it exits with 1.
    bus.send(answer.refused ? call.createErrorReply(QString::fromLatin1(ShortcutsBus::refusedError), line)
                            : call.createReply(line));
}

}  // namespace

QString ShortcutsBus::objectPath(const std::string& id) { return QString::fromStdString(BusNames::shortcutsPath(id)); }

bool ShortcutsBus::callerIsOurUser() {
    if (platform::bus::fromOwnUser(connection(), message())) return true;
    sendErrorReply(QDBusError::AccessDenied,
                   QStringLiteral("only the user who runs the application may use its shortcuts"));
    return false;
}

bool ShortcutsBus::serve(QDBusConnection bus, const std::string& id) {
    return bus.isConnected() && bus.registerObject(objectPath(id), this, QDBusConnection::ExportScriptableSlots);
}

void ShortcutsBus::launched(AppDelegate& delegate) { delegate_ = &delegate; }

BackupModel* ShortcutsBus::model() const { return delegate_ ? &delegate_->model() : nullptr; }

QString ShortcutsBus::answerNow(const std::function<Shortcuts::Answer()>& decide) {
    // Capturing by reference works because answerLater runs this before it returns.
    return answerLater([&](BackupModel*, const Told& told) { told(decide()); });
}

QString ShortcutsBus::answerLater(const std::function<void(BackupModel* model, Told told)>& decide) {
    // Without this Qt would send the slot's empty return value as the reply.
    setDelayedReply(true);
    // Checked before callStarted, so that a turned-away call leaves no start without its
    // callAnswered. The command calls once more on this error.
    if (closing_) {
        sendErrorReply(QString::fromLatin1(closingError), QStringLiteral("the application is quitting"));
        return {};
    }
    const QPointer<AppDelegate> delegate = delegate_;
    if (delegate) delegate->callStarted();
    // The connection and message are copied because Qt's call context holds only while the slot
    // runs, and the answer may come later.
    decide(model(), [delegate, bus = connection(), call = message()](const Shortcuts::Answer& answer) {
        send(bus, call, answer);
        // Last: a quit this allows comes after the answer was sent.
        if (delegate) delegate->callAnswered();
    });
    return {};
}

QString ShortcutsBus::BackUpNow() {
    if (!callerIsOurUser()) return {};
    return answerLater([](BackupModel* model, Told told) { Shortcuts::backUpNow(model, std::move(told)); });
}

QString ShortcutsBus::StopBackup() {
    if (!callerIsOurUser()) return {};
    // Never marked refused: with nothing to stop, the caller still gets an ordinary reply.
    return answerNow([this] { return Shortcuts::Answer{.line = Shortcuts::stopBackup(model())}; });
}

QString ShortcutsBus::CurrentBackup() {
    if (!callerIsOurUser()) return {};
    return answerNow([this] { return Shortcuts::Answer{.line = Shortcuts::currentBackup(model())}; });
}

QString ShortcutsBus::LastBackup() {
    if (!callerIsOurUser()) return {};
    return answerNow([this] { return Shortcuts::Answer{.line = Shortcuts::lastBackup(model())}; });
}

QString ShortcutsBus::UseFolder(const QString& path) {
    if (!callerIsOurUser()) return {};
    return answerLater([&](BackupModel* model, Told told) {
        Shortcuts::useFolder(model, path.toStdString(), std::move(told));
    });
}

QString ShortcutsBus::TakeAsItIs(const QString& path) {
    if (!callerIsOurUser()) return {};
    return answerNow([&] { return Shortcuts::takeAsItIs(model(), path.toStdString()); });
}

}  // namespace orrery
