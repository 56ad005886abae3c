#pragma once
// The App Shortcuts on the session bus: the running application serves them under its
// identifier at its object path's "Shortcuts" child, each method answering with the
// shortcut's sentence on the main thread. The methods move the backup folder and start
// runs, so the bus's policy is not trusted alone (a bus may be set up to admit other users,
// or be reached over TCP): each method first asks the bus for the caller's user
// (GetConnectionUnixUser) and answers any caller but this process's user, or one whose
// user the bus cannot tell, with org.freedesktop.DBus.Error.AccessDenied.
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

#include <string>

namespace orrery {

class ShortcutsBus final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.orrery.Orrery.Shortcuts")

public:
    static constexpr const char* interfaceName = "org.orrery.Orrery.Shortcuts";
    // The object path for the application `id` ("/org/orrery/Orrery/Shortcuts").
    static QString objectPath(const std::string& id);

    using QObject::QObject;

    // Serves this object on `bus`; false when the bus refused. Registered before the name
    // is claimed, so that a call the bus queued while it started the application finds
    // it; until launching has finished each method answers as no delegate.
    bool serve(QDBusConnection bus, const std::string& id);

public slots:
    // Answers once the model's refresh has finished; a quit waits for that answer.
    Q_SCRIPTABLE QString BackUpNow();
    Q_SCRIPTABLE QString StopBackup();
    Q_SCRIPTABLE QString CurrentBackup();
    Q_SCRIPTABLE QString LastBackup();
    // Whether the folder at the absolute `path` became the destination.
    Q_SCRIPTABLE bool UseFolder(const QString& path);

private:
    // Whether the caller of the method being served runs as this process's user; sends
    // the refusal when not.
    bool callerIsOurUser();
};

}  // namespace orrery
