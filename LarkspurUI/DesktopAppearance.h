#pragma once
// The desktop's light or dark preference, as the desktop portal publishes it: the
// "color-scheme" value of "org.freedesktop.appearance" from the portal's Settings
// interface, read once and then followed through its SettingChanged signal. No portal,
// no answer or "no preference" leave it unknown, which views take as light.
#include "LarkspurKit/Accent.h"
#include "LarkspurUI/PortalSetting.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace larkspur::ui {

class DesktopAppearance : public QObject {
    Q_OBJECT
public:
    // Asks the portal on `bus` at once; the answer arrives on the event loop.
    explicit DesktopAppearance(const QDBusConnection& bus, QObject* parent = nullptr);

    std::optional<Appearance> appearance() const { return appearance_; }

    // The process's one instance, on the session bus; made on first use (on the main
    // thread, with the application object already made) and kept for the process.
    static DesktopAppearance& shared();

signals:
    // After appearance() changed.
    void changed();

private:
    void take(const QVariant& value);

    PortalSetting setting_;
    std::optional<Appearance> appearance_;
};

}  // namespace larkspur::ui
