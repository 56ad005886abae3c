#pragma once
// A system service for tests, on a private bus: it takes a well-known name on a
// connection of its own and serves one object whose properties of one interface answer
// org.freedesktop.DBus.Properties.Get. set() changes a property and emits
// PropertiesChanged; send() sends any signal of the interface. The name is released when
// the object goes, as when the service stops.
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <string>

namespace orrery::test {

class FakeBusService final : public QDBusVirtualObject {
public:
    struct Object {
        QString service, path, interface;
        QVariantMap properties;
    };

    FakeBusService(const std::string& address, Object object);
    ~FakeBusService() override;

    void set(const QString& property, const QVariant& value);
    void send(const QString& signal, const QVariantList& arguments);

    // Returns once `client` has handled everything this service sent before: asks the
    // object for a property, which this service answers on its own thread, so that the
    // answer leaves behind every signal sent before it. (A ping is answered by the bus
    // library on the connection's thread and can overtake a signal still waiting there.)
    void roundTrip(const QDBusConnection& client) const;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

private:
    Object object_;
    QString connectionName_;
    QDBusConnection connection_;
};


}  // namespace orrery::test
