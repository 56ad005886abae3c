/*
 * Holds logind's lock for as long as the caller wants it. wanted_ keeps the caller's latest wish,
 * asking_ the request under way and lock_ the descriptor received; replied() checks the wish again
 * when the answer comes, so hold() and release() may alternate while a call is pending.
 */
#include "Orrery/system/SystemAwake.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace orrery {

SystemAwake::SystemAwake(QDBusConnection bus, std::string who, larkspur::Log log)
    : bus_(std::move(bus)), who_(QString::fromStdString(who)), log_(std::move(log)) {}

// Deleting a pending watcher also ends its connection, whose lambda uses this object; with no
// request under way the pointer is null and nothing happens.
SystemAwake::~SystemAwake() { delete asking_.data(); }

void SystemAwake::hold() {
    if (wanted_) return;
    wanted_ = true;
    // After hold, release and hold again before the reply, the first request still serves, so at
    // most one is pending.
    if (!lock_ && !asking_) ask();
}

void SystemAwake::release() {
    wanted_ = false;
    lock_.reset();
}

void SystemAwake::ask() {
    if (!bus_.isConnected()) {
        failed("no system bus", larkspur::Log::Level::notice);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << who_ << reason << QStringLiteral("block");
    asking_ = new QDBusPendingCallWatcher(bus_.asyncCall(call));
    QObject::connect(asking_, &QDBusPendingCallWatcher::finished, asking_,
                     [this](QDBusPendingCallWatcher* watcher) { replied(watcher); });
}

void SystemAwake::replied(QDBusPendingCallWatcher* watcher) {
    // Deletion is deferred because this runs inside the watcher's own signal; clearing asking_ at
    // once lets a later hold() ask again.
    watcher->deleteLater();
    asking_.clear();
    QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
    if (reply.isError()) {
        // A session without logind is a setting of this machine; a refusal is a fault.
        const QDBusError::ErrorType type = reply.error().type();
        const bool absent = type == QDBusError::ServiceUnknown || type == QDBusError::NoServer ||
                            type == QDBusError::Disconnected;
        failed((reply.error().name() + QStringLiteral(": ") + reply.error().message()).toStdString(),
               absent ? larkspur::Log::Level::notice : larkspur::Log::Level::error);
        return;
    }
    if (!reply.value().isValid()) {
        failed("logind gave no lock", larkspur::Log::Level::error);
        return;
    }
    if (wanted_) lock_ = reply.value();
}

void SystemAwake::failed(const std::string& why, larkspur::Log::Level level) {
    // Reads the old flag and sets it in one step, so later failures stay silent whatever their
    // level.
    if (std::exchange(logged_, true)) return;
    log_.write(level, "the computer may sleep during a backup: " + why);
}

}  // namespace orrery
