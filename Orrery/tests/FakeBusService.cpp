/*
 * Answers property reads for one object on a bus and announces changes to it. The constructor puts
 * the object and then its name on a connection; handleMessage() serves reads from
 * object_.properties, the same map set() writes before it signals, so a client that reacts to the
 * signal by reading gets the new value. roundTrip() leans on the handler's refusal of an unknown
 * property.
 */
#include "Orrery/tests/FakeBusService.h"

#include "Orrery/tests/EventLoop.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QUuid>

#include <gtest/gtest.h>

#include <stdexcept>

namespace orrery::test {

namespace {
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
}

// The generated connection name keeps two services in one process apart: connectToBus() hands back
// the existing connection when a name is used again.
FakeBusService::FakeBusService(const std::string& address, Object object)
    : object_(std::move(object)),
      connectionName_(QStringLiteral("fake-service-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      connection_(QDBusConnection::connectToBus(QString::fromStdString(address), connectionName_)) {
    if (!connection_.isConnected()) throw std::runtime_error("the fake service cannot reach the bus");
    // The object goes up before the name, so a client that sees the name appear can already reach
    // the object.
    if (!connection_.registerVirtualObject(object_.path, this) || !connection_.registerService(object_.service))
        throw std::runtime_error("the fake service cannot take its name");
}

FakeBusService::~FakeBusService() {
    connection_.unregisterObject(object_.path);
    // This drops Qt's named reference; the connection closes once connection_ itself is destroyed,
    // after this body.
    QDBusConnection::disconnectFromBus(connectionName_);
}

void FakeBusService::set(const QString& property, const QVariant& value) {
    object_.properties[property] = value;
    QDBusMessage signal = QDBusMessage::createSignal(object_.path, properties, QStringLiteral("PropertiesChanged"));
    // The third argument lists properties sent without their value; it is empty because the new
    // value travels in the map.
    signal << object_.interface << QVariantMap{{property, value}} << QStringList();
    connection_.send(signal);
}

void FakeBusService::send(const QString& signal, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createSignal(object_.path, object_.interface, signal);
    message.setArguments(arguments);
    connection_.send(message);
}

bool FakeBusService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.interface() != properties) return false;
    const QVariantList arguments = message.arguments();
    if (arguments.value(0).toString() != object_.interface) {
        connection.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("no such interface")));
        return true;
    }
    if (message.member() != QStringLiteral("Get")) return false;
    const auto found = object_.properties.find(arguments.value(1).toString());
    // Get replies with a variant, hence the QDBusVariant around the stored value; a bare one would
    // go out under its own type.
    connection.send(found == object_.properties.end()
                        ? message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("no such property"))
                        : message.createReply(QVariant::fromValue(QDBusVariant(*found))));
    return true;
}

QString FakeBusService::introspect(const QString&) const { return {}; }

void FakeBusService::roundTrip(const QDBusConnection& client) const {
    QDBusMessage ask = QDBusMessage::createMethodCall(object_.service, object_.path, properties, QStringLiteral("Get"));
    ask << object_.interface << QStringLiteral("round-trip");
    QDBusPendingCallWatcher watcher(client.asyncCall(ask));
    // The reply is known on the connection's thread before this thread has taken the
    // messages that came before it; the watcher's own signal is posted behind them, so once
    // it has arrived every earlier message has been handed over here.
    bool answered = false;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, [&] { answered = true; });
    // A failed ASSERT leaves only this function; the calling test is marked as failed but goes on.
    ASSERT_TRUE(spinUntil([&] { return answered; }));
    // The object has no such property: the answer is its own refusal, which proves it came
    // from this service's handler.
    ASSERT_EQ(watcher.error().type(), QDBusError::UnknownProperty) << watcher.error().message().toStdString();
}

}  // namespace orrery::test
