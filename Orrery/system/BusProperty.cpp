/*
 * Keeps a cached copy of one remote property through asynchronous D-Bus calls. Reads are numbered,
 * and a reply counts only while its number is still the latest. Replies, change signals and the
 * loss of the owner all end in set(), which stores the value and calls the callback only when it
 * differs.
 */
#include "Orrery/system/BusProperty.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace orrery {

namespace {
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
}

BusProperty::BusProperty(QDBusConnection bus, Address address, std::function<void()> changed)
    : bus_(std::move(bus)), address_(std::move(address)), changed_(std::move(changed)) {
    // Without a connection nothing is subscribed or read, so the value stays empty and the
    // callback is never called.
    if (!bus_.isConnected()) return;
    auto* owners = new QDBusServiceWatcher(address_.service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, this, &BusProperty::ownerChanged);
    bus_.connect(address_.service, address_.path, properties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    read();
}

BusProperty::~BusProperty() {
    if (bus_.isConnected())
        bus_.disconnect(address_.service, address_.path, properties, QStringLiteral("PropertiesChanged"), this,
                        SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void BusProperty::read() {
    QDBusMessage call = QDBusMessage::createMethodCall(address_.service, address_.path, properties, QStringLiteral("Get"));
    call << address_.interface << address_.property;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, asked = ++asked_](QDBusPendingCallWatcher* finished) { replied(finished, asked); });
}

void BusProperty::replied(QDBusPendingCallWatcher* watcher, long asked) {
    watcher->deleteLater();
    // With reads 1 and 2 both under way, asked_ is 2, so the reply to read 1 is dropped even if it
    // arrives last.
    if (asked != asked_) return;
    QDBusPendingReply<QDBusVariant> reply = *watcher;
    // No service, no such object or property: nothing to go by.
    set(reply.isError() ? std::nullopt : std::optional<QVariant>(reply.value().variant()));
}

void BusProperty::propertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated) {
    if (interface != address_.interface) return;
    // A signal that carries the value saves a round trip; one that only lists the property as
    // invalidated needs a new read.
    if (const auto found = changed.find(address_.property); found != changed.end())
        set(*found);
    else if (invalidated.contains(address_.property))
        read();
}

void BusProperty::ownerChanged(const QString&, const QString&, const QString& newOwner) {
    if (newOwner.isEmpty()) {
        ++asked_;  // a reply still on its way came from the owner that left
        set(std::nullopt);
    } else {
        read();
    }
}

void BusProperty::set(std::optional<QVariant> value) {
    if (value == value_) return;
    // Stored before the callback runs, so that a callback asking for value() sees the new one.
    value_ = std::move(value);
    const auto changed = changed_;  // a copy: the call may end this object
    changed();
}

}  // namespace orrery
