#pragma once
// The desktop's notification server (org.freedesktop.Notifications on the session bus)
// behind the live Notifier. There is no permission to ask for on Linux: notifications are
// granted while a server owns the name, and refused while none does. A service watcher
// keeps that fact current, so every answer comes at once and nothing waits on the server:
// - `running` tells whether a server owns the name;
// - `post` sends Notify without waiting for the answer, and answers false without a server.
//   A Notify that the server answers with an error (it failed, or left the bus between
//   the check and the call) is handed to the reporter installed with reportFailuresTo.
// Each new owner is asked once for its capabilities and its information (logged). While a
// server lists "body-markup" a body's "&", "<" and ">" are escaped; while it lists "actions"
// each notification has the "default" action, and a click on one of ours (its
// ActionInvoked) opens the application as set with openAppWith. Posts made before its
// capabilities have come wait for them. Made and used on the main thread.
#include "Orrery/system/Notifier.h"

#include "LarkspurKit/Log.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QDBusPendingCallWatcher;

namespace orrery {

class BackupModel;

class DesktopNotifications final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* service = "org.freedesktop.Notifications";

    // Notifications from the application `appId`, which names its desktop entry and its
    // icon alike; the server's answers are logged to `log`. Asks the bus once, at once,
    // whether a server runs.
    DesktopNotifications(QDBusConnection bus, std::string appId, larkspur::Log log);

    bool running() const { return !owner_.isEmpty(); }
    // Sends the notification; false, and nothing sent, without a server.
    bool post(const std::string& id, const std::string& title, const std::string& body);
    // From now on each post whose Notify fails is reported to `model` (held weakly) as
    // noticeFailed with the post's id.
    void reportFailuresTo(BackupModel& model);
    // What a click on one of our notifications does: bring up the main window.
    void openAppWith(std::function<void()> open) { openApp_ = std::move(open); }

    // The Notifier over `desktop`, which its closures keep.
    static Notifier live(std::shared_ptr<DesktopNotifications> desktop);

private slots:
    void ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    struct Post {
        std::string id, title, body;
    };

    void ownerIs(const QString& owner);
    void capabilitiesCame(QDBusPendingCallWatcher* watcher, long asked);
    void informationCame(QDBusPendingCallWatcher* watcher, long asked);
    void send(const Post& post);
    void failed(const std::string& id);

    QDBusConnection bus_;
    std::string appId_;
    larkspur::Log log_;
    QString owner_;                    // the server's unique name; empty without one
    long asked_ = 0;                   // raised with each owner: only its answers count
    std::optional<bool> markup_;       // whether the owner takes markup in bodies, once known
    bool actions_ = false;             // whether the owner shows actions
    std::set<uint> shown_;             // the server's ids of our notifications still shown
    std::vector<Post> waiting_;        // posts made before the owner's capabilities came
    std::function<void(const std::string& id)> failed_;
    std::function<void()> openApp_;
};

}  // namespace orrery
