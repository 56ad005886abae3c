#pragma once
// A session bus of the test's own: a dbus-daemon listening in a temporary folder, stopped
// when the object goes, so that no test touches the machine's buses.
// (Makes the test application first: Qt D-Bus needs it.)
#include "testing/TempDir.h"

#include <QDBusConnection>
#include <QProcess>
#include <QString>

#include <vector>

namespace larkspur::test {

class PrivateBus {
public:
    // Starts the daemon; throws std::runtime_error when it does not start.
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // A new connection to the bus under the connection name `name`.
    QDBusConnection connect(const QString& name);

private:
    orrery::test::TempDir dir_;
    QProcess daemon_;
    QString address_;
    std::vector<QString> connections_;
};

}  // namespace larkspur::test
