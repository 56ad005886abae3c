#pragma once
// One value of the desktop portal's settings (the Settings interface of
// org.freedesktop.portal.Desktop): read once at creation, then followed through the
// portal's SettingChanged signal. No portal or no answer means no value ever arrives.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariant>

namespace larkspur::ui {

class PortalSetting : public QObject {
    Q_OBJECT
public:
    // Asks the portal on `bus` for `key` of `group` at once; the answer arrives on the
    // event loop.
    PortalSetting(const QDBusConnection& bus, QString group, QString key, QObject* parent = nullptr);

signals:
    // The value the portal answered or announced, unwrapped from its variants.
    void received(const QVariant& value);

private slots:
    void settingChanged(const QDBusMessage& message);

private:
    QString group_;
    QString key_;
};

}  // namespace larkspur::ui
