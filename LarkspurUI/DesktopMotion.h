#pragma once
// The desktop's wish for reduced motion, as the desktop portal publishes it: the inverse
// of "enable-animations" of "org.gnome.desktop.interface" from the portal's Settings
// interface, read once and then followed. No portal or no answer means no reduced motion.
//
// Views read it through Kit.reduceMotion, where an override set on the item or above wins.
// Panels and controllers that live outside the item tree read shared() directly, so no
// override reaches them.
#include "LarkspurUI/PortalSetting.h"

#include <QDBusConnection>
#include <QObject>

namespace larkspur::ui {

class DesktopMotion : public QObject {
    Q_OBJECT
public:
    // Asks the portal on `bus` at once; the answer arrives on the event loop.
    explicit DesktopMotion(const QDBusConnection& bus, QObject* parent = nullptr);

    bool reduceMotion() const { return reduceMotion_; }

    // The process's one instance, on the session bus; made on first use (on the main
    // thread, with the application object already made) and kept for the process.
    static DesktopMotion& shared();

signals:
    // After reduceMotion() changed.
    void changed();

private:
    void take(const QVariant& enableAnimations);

    PortalSetting setting_;
    bool reduceMotion_ = false;
};

}  // namespace larkspur::ui
