/*
 * Plays the desktop notification service on the session bus, so that tests can see what an
 * application sends and trigger its actions. The constructor opens a connection of its own,
 * registers the object and takes the service name; calls then arrive in handleMessage, which
 * records and answers them. The records and counters are shared with the getters under one lock,
 * as calls and tests may be on different threads.
 */
#include "testing/ui/FakeNotificationServer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QUuid>

#include <stdexcept>

namespace larkspur::ui::test {

namespace {
// Serves as both the bus name and the interface name.
const QString name = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

FakeNotificationServer::FakeNotificationServer() : FakeNotificationServer(Behaviour{}) {}

// Qt returns the existing connection when a connection name is reused, so a random part keeps
// instances separate. The name member must be declared before the connection, which is opened with
// it.
FakeNotificationServer::FakeNotificationServer(Behaviour behaviour)
    : behaviour_(std::move(behaviour)),
      connectionName_(QStringLiteral("fake-notifications-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)) {
    if (!connection_.isConnected()) throw std::runtime_error("the fake notification server has no session bus");
    // The object comes first, so that a client that sees the name appear can call it at once.
    if (!connection_.registerVirtualObject(path, this) || !connection_.registerService(name)) {
        // The destructor does not run when the constructor throws, so the connection is closed
        // here.
        QDBusConnection::disconnectFromBus(connectionName_);
        throw std::runtime_error("the fake notification server cannot take its name");
    }
}

FakeNotificationServer::~FakeNotificationServer() {
    // Given up and answered before the connection closes, so that a server made next finds
    // the name free.
    connection_.unregisterService(name);
    connection_.unregisterObject(path);
    QDBusConnection::disconnectFromBus(connectionName_);
}

std::vector<FakeNotificationServer::Notification> FakeNotificationServer::notifications() const {
    std::scoped_lock hold(lock_);
    // Returns a copy, which stays valid while further calls add to the list.
    return notifications_;
}

int FakeNotificationServer::capabilityAsks() const {
    std::scoped_lock hold(lock_);
    return capabilityAsks_;
}

int FakeNotificationServer::informationAsks() const {
    std::scoped_lock hold(lock_);
    return informationAsks_;
}

// The id is sent as given, without checking that a Notify call was ever answered with it.
void FakeNotificationServer::invoke(uint id, const QString& action) {
    QDBusMessage signal = QDBusMessage::createSignal(path, name, QStringLiteral("ActionInvoked"));
    signal << id << action;
    connection_.send(signal);
}

bool FakeNotificationServer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // False leaves the message to Qt's own handling.
    if (message.interface() != name) return false;
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    std::scoped_lock hold(lock_);
    // The signature guarantees eight arguments of the expected types, so the indexes 0 to 7 below
    // are valid. A Notify with another signature is answered as an unknown method.
    if (member == QLatin1String("Notify") && message.signature() == QLatin1String("susssasa{sv}i")) {
        notifications_.push_back({.appName = arguments[0].toString(),
                                  .replacesId = arguments[1].toUInt(),
                                  .icon = arguments[2].toString(),
                                  .summary = arguments[3].toString(),
                                  .body = arguments[4].toString(),
                                  .actions = arguments[5].toStringList(),
                                  .hints = qdbus_cast<QVariantMap>(arguments[6]),
                                  .timeout = arguments[7].toInt()});
        // The id is the count after adding, so the first is 1 and id minus 1 is the index in
        // notifications(). Failed calls are recorded too, and the record exists before the reply
        // leaves.
        connection.send(behaviour_.notifyFails
                            ? message.createErrorReply(QDBusError::Failed, QStringLiteral("the server failed"))
                            : message.createReply(QVariant::fromValue(uint(notifications_.size()))));
    } else if (member == QLatin1String("GetCapabilities")) {
        ++capabilityAsks_;
        connection.send(message.createReply(behaviour_.capabilities));
    } else if (member == QLatin1String("GetServerInformation")) {
        ++informationAsks_;
        connection.send(message.createReply(QVariantList{QStringLiteral("fake"), QStringLiteral("tests"),
                                                         QStringLiteral("1.0"), QStringLiteral("1.2")}));
    } else if (member == QLatin1String("CloseNotification")) {
        connection.send(message.createReply());
    } else {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such method")));
    }
    return true;
}

QString FakeNotificationServer::introspect(const QString&) const { return {}; }

}  // namespace larkspur::ui::test
