#include "PrivateBus.h"

#include "TestApplication.h"

#include <QCoreApplication>

#include <stdexcept>
#include <string>

namespace larkspur::test {

PrivateBus::PrivateBus() {
    testApplication();  // Qt D-Bus needs the application object
    const std::string config = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" + dir_.path().string() + R"(</listen>
  <policy context="default">
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
    orrery::test::writeFile(dir_ / "bus.conf", config);
    daemon_.start("dbus-daemon", {"--nofork", "--print-address=1",
                                  "--config-file=" + QString::fromStdString((dir_ / "bus.conf").string())});
    if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead())
        throw std::runtime_error("dbus-daemon did not start: " + daemon_.readAllStandardError().toStdString());
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    // Pending calls hold their connection: let those that deleted themselves go first, or
    // the connection would end without being closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    daemon_.waitForFinished();
}

QDBusConnection PrivateBus::connect(const QString& name) {
    connections_.push_back(name);
    return QDBusConnection::connectToBus(address_, name);
}

}  // namespace larkspur::test
