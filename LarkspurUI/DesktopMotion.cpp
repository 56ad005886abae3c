/*
 * Turns each value received from a portal setting into a flag and signals only when the flag
 * flips; a first value of true therefore emits nothing.
 */
#include "LarkspurUI/DesktopMotion.h"

namespace larkspur::ui {

DesktopMotion::DesktopMotion(const QDBusConnection& bus, QObject* parent)
    : QObject(parent),
      setting_(bus, QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations")) {
    connect(&setting_, &PortalSetting::received, this, &DesktopMotion::take);
}

DesktopMotion& DesktopMotion::shared() {
    static auto* instance = new DesktopMotion(QDBusConnection::sessionBus());
    return *instance;
}

// The type is checked before the value: a number 0 would also convert to false, but it leaves
// motion on.
void DesktopMotion::take(const QVariant& enableAnimations) {
    // Anything but a truth value says nothing about the wish.
    const bool reduce = enableAnimations.metaType() == QMetaType::fromType<bool>() && !enableAnimations.toBool();
    if (reduce == reduceMotion_) return;
    reduceMotion_ = reduce;
    emit changed();
}

}  // namespace larkspur::ui
