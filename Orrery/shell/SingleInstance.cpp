#include "Orrery/shell/SingleInstance.h"

#include "Orrery/shell/BusNames.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace orrery {

namespace {

const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

}  // namespace

QString SingleInstance::objectPath(const std::string& id) { return QString::fromStdString(BusNames::objectPath(id)); }

void ApplicationBus::Activate(const QVariantMap&) {
    if (reopen_) reopen_();
}

SingleInstance::Claim SingleInstance::claim(QDBusConnection bus, const std::string& id, ApplicationBus* object) {
    if (!bus.isConnected() || !bus.interface()) return Claim::failed;
    const QString path = objectPath(id);
    if (!bus.registerObject(path, object, QDBusConnection::ExportScriptableSlots)) return Claim::failed;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        QString::fromStdString(id), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) return Claim::owned;
    bus.unregisterObject(path);
    return reply.isValid() ? Claim::taken : Claim::failed;
}

bool SingleInstance::askReopen(QDBusConnection bus, const std::string& id) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromStdString(id), objectPath(id),
                                                       applicationInterface, QStringLiteral("Activate"));
    call << QVariantMap();
    return bus.call(call, QDBus::Block, 25'000).type() == QDBusMessage::ReplyMessage;
}

}  // namespace orrery
