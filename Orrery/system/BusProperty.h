#pragma once
// One property of a service on a D-Bus bus, kept current without ever waiting on the bus:
// read when made, again whenever the service's name gets a new owner, and updated by the
// service's PropertiesChanged signal. `changed` is called on the main thread each time
// value() changes. A service that is not on the bus, or leaves it, gives no value.
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

class QDBusPendingCallWatcher;

namespace orrery {

class BusProperty final : public QObject {
    Q_OBJECT

public:
    struct Address {
        QString service, path, interface, property;
    };

    BusProperty(QDBusConnection bus, Address address, std::function<void()> changed);
    ~BusProperty() override;

    const std::optional<QVariant>& value() const { return value_; }

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void ownerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);

private:
    void read();
    void replied(QDBusPendingCallWatcher* watcher, long asked);
    void set(std::optional<QVariant> value);

    QDBusConnection bus_;
    Address address_;
    std::function<void()> changed_;
    std::optional<QVariant> value_;
    long asked_ = 0;  // the last read sent; only its reply counts
};

}  // namespace orrery
