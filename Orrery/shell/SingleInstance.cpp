#include "Orrery/shell/SingleInstance.h"

#include "Orrery/shell/BusNames.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <optional>
#include <thread>

namespace orrery {

namespace {

const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

// The bus's answers to RequestName that make the caller the owner.
constexpr uint primaryOwner = 1;
constexpr uint alreadyOwner = 4;

// The bus's answer to `message`, none when it gave none within `patience`. The call is
// waited for without an event loop, so that no call to the application (a verb that started
// it) is taken before the application is set up to answer it, and without the bus
// library's blocking wait, which aborts the process when the bus ends under it: the
// connection's own thread takes the answer, or the error of a bus that ended, and this one
// looks for it until the patience runs out.
std::optional<QDBusMessage> callWithin(const QDBusConnection& bus, const QDBusMessage& message,
                                        std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const QDBusPendingCall pending = bus.asyncCall(message, static_cast<int>(patience.count()));
    while (!pending.isFinished()) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The connection's own timer may end the call first: that too is no answer.
    const QDBusError::ErrorType error = pending.error().type();
    if (error == QDBusError::NoReply || error == QDBusError::Timeout) return std::nullopt;
    return pending.reply();
}

QDBusMessage busCall(const char* method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
}

// The request for the name, without queueing and without letting another replace this
// process.
QDBusMessage requestFor(const std::string& id) {
    constexpr uint doNotQueue = 4;
    QDBusMessage request = busCall("RequestName");
    request << QString::fromStdString(id) << doNotQueue;
    return request;
}

// The number the bus answered the request with; 0, which it never answers, for an error.
uint numberIn(const QDBusMessage& answer) {
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().size() != 1) return 0;
    bool isNumber = false;
    const uint value = answer.arguments().front().toUInt(&isNumber);
    return isNumber ? value : 0;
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
    const std::optional<QDBusMessage> answer = callWithin(bus, requestFor(id), patience);
    const uint number = answer ? numberIn(*answer) : 0;
    if (number == primaryOwner || number == alreadyOwner) return Claim::owned;
    bus.unregisterObject(path);
    if (!answer) return bus.isConnected() ? Claim::unanswered : Claim::failed;
    return number != 0 ? Claim::taken : Claim::failed;
}

bool SingleInstance::askReopen(QDBusConnection bus, const std::string& id) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromStdString(id), objectPath(id),
                                                       applicationInterface, QStringLiteral("Activate"));
    call << QVariantMap();
    const auto answer = callWithin(bus, call, std::chrono::seconds(25));
    return answer && answer->type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::release(QDBusConnection bus, const std::string& id, std::chrono::milliseconds patience) {
    if (!bus.isConnected()) return;
    QDBusMessage release = busCall("ReleaseName");
    release << QString::fromStdString(id);
    callWithin(bus, release, patience);
}

void SingleInstance::reachBus(QDBusConnection bus, std::chrono::milliseconds patience) {
    if (bus.isConnected()) callWithin(bus, busCall("GetId"), patience);
}

}  // namespace orrery
