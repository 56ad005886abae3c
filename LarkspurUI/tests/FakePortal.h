#pragma once
// The desktop portal's Settings interface for tests: answers Read with the values it holds
// (each in a variant inside a variant, as older portals do) and an error for any other
// key, and announces changes with SettingChanged. Register it on a test bus with serve().
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QMap>
#include <QPair>
#include <QVariant>

namespace larkspur::test {

class FakePortal : public QDBusVirtualObject {
public:
    using Key = QPair<QString, QString>;  // group, key

    explicit FakePortal(QMap<Key, QVariant> values) : values_(std::move(values)) {}

    // Registers the portal's object and name on `bus`; false when either is taken.
    bool serve(QDBusConnection& bus);
    bool served() const { return served_; }
    // Gives the object and the name on `bus` up again.
    void withdraw(QDBusConnection& bus);
    // Changes a value and sends SettingChanged for it on `bus`.
    void announce(QDBusConnection& bus, const QString& group, const QString& key, const QVariant& value);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString&) const override { return {}; }

private:
    QMap<Key, QVariant> values_;
    bool served_ = false;
};

// Lets the answers to every call made so far on `bus` arrive and be handed over, such as
// the error of a Read sent where no portal runs: the bus answers in order, so once a later
// call returns, the earlier answers are in too.
void letEarlierCallsAnswer(QDBusConnection& bus);

}  // namespace larkspur::test
