#include "LarkspurUI/DesktopAppearance.h"

#include "LarkspurUI/core/DynamicColor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace larkspur::ui {
namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.freedesktop.appearance");
const QString key = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

}  // namespace

DesktopAppearance::DesktopAppearance(const QDBusConnection& bus, QObject* parent) : QObject(parent) {
    QDBusConnection connection = bus;
    connection.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                       SLOT(settingChanged(QDBusMessage)));
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    message << group << key;
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError()) take(reply.value().variant());
        call->deleteLater();
    });
}

DesktopAppearance& DesktopAppearance::shared() {
    static auto* instance = new DesktopAppearance(QDBusConnection::sessionBus());
    return *instance;
}

void DesktopAppearance::settingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() == 3 && arguments[0] == group && arguments[1] == key) take(arguments[2]);
}

void DesktopAppearance::take(const QVariant& value) {
    const QVariant scheme = unwrapped(value);
    bool isNumber = false;
    const uint number = scheme.toUInt(&isNumber);
    const auto appearance = isNumber ? appearanceOfColorScheme(number) : std::nullopt;
    if (appearance == appearance_) return;
    appearance_ = appearance;
    emit changed();
}

}  // namespace larkspur::ui
