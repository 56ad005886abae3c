#pragma once
// Staying awake through logind: hold() asks org.freedesktop.login1.Manager.Inhibit for a
// "sleep:idle" lock in "block" mode and keeps the descriptor it returns; release() closes
// it, which ends the lock. The call is asynchronous, so the main thread never waits on
// logind; a release that comes before the reply closes the descriptor when it arrives.
//
// A "sleep" block also holds off a suspend the user asks for while a run lasts (desktops
// offer to override it, and closing the lid still suspends under logind's default
// LidSwitchIgnoreInhibited=yes).
//
// With no bus, or no logind on it, or a refusal, nothing is held: the first failure is
// logged (a notice where the session has no system bus or no logind, an error for a
// refusal), none throws, and the run goes on.
#include "Orrery/system/RunAwake.h"

#include "LarkspurKit/Log.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QPointer>

#include <optional>
#include <string>

class QDBusPendingCallWatcher;

namespace orrery {

class SystemAwake final : public RunAwake {
public:
    inline static const QString reason = QStringLiteral("Backing up photos");

    // `bus` is the system bus in the application; `who` the application's name.
    SystemAwake(QDBusConnection bus, std::string who, larkspur::Log log);
    ~SystemAwake() override;
    SystemAwake(const SystemAwake&) = delete;
    SystemAwake& operator=(const SystemAwake&) = delete;

    void hold() override;
    void release() override;

    // A lock is held now (its descriptor is kept).
    bool isHeld() const { return lock_.has_value(); }
    // A request is waiting for logind's reply.
    bool isAsking() const { return !asking_.isNull(); }

private:
    void ask();
    void replied(QDBusPendingCallWatcher* watcher);
    void failed(const std::string& why, larkspur::Log::Level level);

    QDBusConnection bus_;
    QString who_;
    larkspur::Log log_;
    bool wanted_ = false;
    bool logged_ = false;
    std::optional<QDBusUnixFileDescriptor> lock_;
    QPointer<QDBusPendingCallWatcher> asking_;
};

}  // namespace orrery
