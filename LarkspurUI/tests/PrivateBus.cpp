#include "PrivateBus.h"

#include "TestApplication.h"

#include <QCoreApplication>

namespace larkspur::test {

PrivateBus::PrivateBus() {
    testApplication();  // Qt D-Bus needs the application object
}

PrivateBus::~PrivateBus() {
    // Pending calls hold their connection: let those that deleted themselves go first, or
    // the connection would end without being closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
}

QDBusConnection PrivateBus::connect(const QString& name) {
    connections_.push_back(name);
    return QDBusConnection::connectToBus(QString::fromStdString(daemon_.address()), name);
}

}  // namespace larkspur::test
