/*
 * Reads one desktop setting over D-Bus and follows its changes, giving both through `received`.
 * The constructor subscribes to the change signal before it sends the Read call, so a change that
 * falls between the two is not missed. `group_` and `key_` serve both as the call's arguments and
 * as the filter for later signals.
 */
#include "LarkspurUI/PortalSetting.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace larkspur::ui {
namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrapped(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    // A value in two variants takes two rounds of the loop, a bare one none.
    return value;
}

}  // namespace

PortalSetting::PortalSetting(const QDBusConnection& bus, QString group, QString key, QObject* parent)
    : QObject(parent), group_(std::move(group)), key_(std::move(key)) {
    // A QDBusConnection is a handle: the copy is the same connection, and connect() needs one that
    // is not const.
    QDBusConnection connection = bus;
    connection.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                       SLOT(settingChanged(QDBusMessage)));
    auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    message << group_ << key_;
    // A child of this object, so an answer still pending when the setting is destroyed is dropped.
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError()) emit received(unwrapped(reply.value().variant()));
        call->deleteLater();
    });
}

void PortalSetting::settingChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    // The size is tested first, since a shorter message would be indexed past its end. The signal
    // is not limited to one setting, so other groups and keys are sorted out here.
    if (arguments.size() == 3 && arguments[0] == group_ && arguments[1] == key_) emit received(unwrapped(arguments[2]));
}

}  // namespace larkspur::ui
