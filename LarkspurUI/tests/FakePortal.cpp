/*
 * Plays the desktop portal on a test bus. One virtual object takes the method calls sent to the
 * portal's path and answers them from a map of values, and announce() changes that map and signals
 * the change.
 */
#include "FakePortal.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>

namespace larkspur::test {
namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");

}  // namespace

bool FakePortal::serve(QDBusConnection& bus) {
    // The object comes first, so whoever sees the name appear can already call it. If the path is
    // taken, the name isn't asked for.
    served_ = bus.registerVirtualObject(portalPath, this) &&
              bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    return served_;
}

void FakePortal::withdraw(QDBusConnection& bus) {
    bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    bus.unregisterObject(portalPath);
    served_ = false;
}

void FakePortal::announce(QDBusConnection& bus, const QString& group, const QString& key, const QVariant& value) {
    // Stored before the signal goes out, so a Read made in response gets the new value. A key not
    // held yet is added.
    values_[{group, key}] = value;
    auto signal = QDBusMessage::createSignal(portalPath, settings, QStringLiteral("SettingChanged"));
    // Wrapped once here, unlike the twice wrapped answer to Read.
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    bus.send(signal);
}

bool FakePortal::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const auto arguments = message.arguments();
    // A missing argument becomes an empty string, so a call with too few gets the error unless
    // such a key is held.
    const Key key{arguments.value(0).toString(), arguments.value(1).toString()};
    if (message.member() == QLatin1String("Read") && values_.contains(key)) {
        const QVariant inner = QVariant::fromValue(QDBusVariant(values_[key]));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
    } else {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), "no such key"));
    }
    // Both branches have replied, so Qt is told that the message is dealt with.
    return true;
}

void letEarlierCallsAnswer(QDBusConnection& bus) {
    // Blocks until the bus itself answers, which needs no portal.
    bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    // Answers that have arrived are still handed over by the event loop, hence a few turns of it.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

}  // namespace larkspur::test
