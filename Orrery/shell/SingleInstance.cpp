#include "Orrery/shell/SingleInstance.h"

#include "Orrery/shell/BusNames.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <optional>

namespace orrery {

namespace {

const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

// The bus's answers to RequestName that make the caller the owner.
constexpr uint primaryOwner = 1;
constexpr uint alreadyOwner = 4;

// Asks for the name without queueing and without letting another replace this process: the
// bus's answer, none when it gave none within `patience`. The call blocks without an event
// loop, so that no call to the application (a verb that started it) is taken before the
// application is set up to answer it, and it ends on time whatever becomes of the bus.
std::optional<uint> requestName(const QDBusConnection& bus, const std::string& id, std::chrono::milliseconds patience) {
    constexpr uint doNotQueue = 4;
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << QString::fromStdString(id) << doNotQueue;
    const QDBusMessage answer = bus.call(request, QDBus::Block, static_cast<int>(patience.count()));
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) return std::nullopt;
    bool isNumber = false;
    const uint value = answer.arguments().front().toUInt(&isNumber);
    if (!isNumber) return std::nullopt;
    return value;
}

}  // namespace

QString SingleInstance::objectPath(const std::string& id) { return QString::fromStdString(BusNames::objectPath(id)); }

void ApplicationBus::Activate(const QVariantMap&) {
    if (reopen_) reopen_();
}

SingleInstance::Claim SingleInstance::claim(QDBusConnection bus, const std::string& id, ApplicationBus* object,
                                            std::chrono::milliseconds patience) {
    if (!bus.isConnected() || !bus.interface()) return Claim::failed;
    const QString path = objectPath(id);
    if (!bus.registerObject(path, object, QDBusConnection::ExportScriptableSlots)) return Claim::failed;
    const std::optional<uint> answer = requestName(bus, id, patience);
    if (answer == primaryOwner || answer == alreadyOwner) return Claim::owned;
    bus.unregisterObject(path);
    return answer ? Claim::taken : Claim::failed;
}

bool SingleInstance::askReopen(QDBusConnection bus, const std::string& id) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromStdString(id), objectPath(id),
                                                       applicationInterface, QStringLiteral("Activate"));
    call << QVariantMap();
    return bus.call(call, QDBus::Block, 25'000).type() == QDBusMessage::ReplyMessage;
}

}  // namespace orrery
