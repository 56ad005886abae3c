#pragma once
// A desktop notification server for tests, on the session bus (the private one of
// headless.sh): it takes org.freedesktop.Notifications on a connection of its own and
// serves Notify, GetCapabilities, GetServerInformation and CloseNotification at
// /org/freedesktop/Notifications, and emits ActionInvoked when a test clicks. It lists the capabilities it is given, keeps every
// notification it is sent, and answers Notify with a fresh id, or with an error when told
// to. The name is given up when the object goes, as when the server stops. Its calls are
// answered on the connection's thread, so a test may wait for them on its own.
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <mutex>
#include <vector>

namespace larkspur::ui::test {

class FakeNotificationServer final : public QDBusVirtualObject {
public:
    // One Notify as it arrived.
    struct Notification {
        QString appName;
        uint replacesId = 0;
        QString icon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };
    struct Behaviour {
        QStringList capabilities{QStringLiteral("body")};
        bool notifyFails = false;  // answer Notify with org.freedesktop.DBus.Error.Failed
    };

    // Throws std::runtime_error when there is no session bus or the name is taken.
    FakeNotificationServer();
    explicit FakeNotificationServer(Behaviour behaviour);
    ~FakeNotificationServer() override;
    FakeNotificationServer(const FakeNotificationServer&) = delete;
    FakeNotificationServer& operator=(const FakeNotificationServer&) = delete;

    std::vector<Notification> notifications() const;
    // How often each of the other methods was called.
    int capabilityAsks() const;
    int informationAsks() const;
    // Emits ActionInvoked for the notification of that id, as a user's click on it does
    // ("default") or on one of its buttons.
    void invoke(uint id, const QString& action);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    const Behaviour behaviour_;
    const QString connectionName_;
    QDBusConnection connection_;
    mutable std::mutex lock_;
    std::vector<Notification> notifications_;  // guarded by lock_
    int capabilityAsks_ = 0;                   // guarded by lock_
    int informationAsks_ = 0;                  // guarded by lock_
};

}  // namespace larkspur::ui::test
