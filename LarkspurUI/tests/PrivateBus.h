#pragma once
// The test's own D-Bus daemon (testing/PrivateBus) with the Qt connections made to it,
// closed before the daemon stops, so that no test touches the machine's buses.
// (Makes the test application first: Qt D-Bus needs it.)
#include "testing/PrivateBus.h"

#include <QDBusConnection>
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
    orrery::test::PrivateBus daemon_;
    std::vector<QString> connections_;
};

}  // namespace larkspur::test
