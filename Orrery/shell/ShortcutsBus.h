#pragma once
// The App Shortcuts on the session bus: the running application serves them under its
// identifier at its object path's "Shortcuts" child, each method answering with the
// shortcut's sentence on the main thread. The methods move the backup folder and start
// runs, so the bus's policy is not trusted alone (a bus may be set up to admit other users,
// or be reached over TCP): each method first asks the bus for the caller's user
// (GetConnectionUnixUser) and answers any caller but this process's user, or one whose
// user the bus cannot tell, with org.freedesktop.DBus.Error.AccessDenied.
//
// A sentence that tells why nothing was done comes as the error refusedError, whose
// message is the sentence. Every call counts as being answered with the delegate it was
// given (callStarted, callAnswered) until its answer is sent, so that no quit drops it.
#include "Orrery/shell/BusNames.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

namespace orrery {

class AppDelegate;
class BackupModel;

namespace Shortcuts {
struct Answer;
}

class ShortcutsBus final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.orrery.Orrery.Shortcuts")

public:
    static constexpr const char* interfaceName = BusNames::shortcutsInterface;
    // The answer of a call that was refused: its message tells why.
    static constexpr const char* refusedError = BusNames::refusedError;
    // The answer of a call that reached an instance on its way out: the caller asks again,
    // and the bus starts a new instance.
    static constexpr const char* closingError = BusNames::closingError;
    // The object path for the application `id` ("/org/orrery/Orrery/Shortcuts").
    static QString objectPath(const std::string& id);

    using QObject::QObject;

    // Serves this object on `bus`; false when the bus refused. Registered before the name
    // is claimed, so that a call the bus queued while it started the application finds
    // it; until launching has finished each method answers as no delegate.
    bool serve(QDBusConnection bus, const std::string& id);
    // The delegate whose launching has finished: from now on the methods answer over its
    // model and count their calls with it. A delegate that goes is not kept: the methods
    // answer as no delegate again.
    void launched(AppDelegate& delegate);
    // From now on every call is answered with closingError and touches nothing.
    void close() { closing_ = true; }

public slots:
    // Answers once the model's refresh has finished; refused when no backup runs then.
    Q_SCRIPTABLE QString BackUpNow();
    Q_SCRIPTABLE QString StopBackup();
    Q_SCRIPTABLE QString CurrentBackup();
    Q_SCRIPTABLE QString LastBackup();
    // The folder at the absolute `path` and its drive's verdict once it is the
    // destination, answered once a look at it has answered; refused with the reason
    // otherwise.
    Q_SCRIPTABLE QString UseFolder(const QString& path);
    // The folder at the absolute `path` taken as it is; refused with the reason otherwise.
    Q_SCRIPTABLE QString TakeAsItIs(const QString& path);

private:
    using Told = std::function<void(const Shortcuts::Answer&)>;
    // Answers the call being delivered with what `decide` answers at once.
    QString answerNow(const std::function<Shortcuts::Answer()>& decide);
    // Answers the call being delivered with what `decide` hands `told`, over the model (none
    // before launching has finished), whenever it does; the call counts as being answered
    // until then.
    QString answerLater(const std::function<void(BackupModel* model, Told told)>& decide);

    // Whether the caller of the method being served runs as this process's user; sends
    // the refusal when not.
    bool callerIsOurUser();

    // The launched delegate's model; none before launching has finished.
    BackupModel* model() const;

    QPointer<AppDelegate> delegate_;
    bool closing_ = false;
};

}  // namespace orrery
