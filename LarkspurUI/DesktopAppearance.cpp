/*
 * Turns each value received from a portal setting into an optional Appearance and signals only
 * when the result differs from the one held.
 */
#include "LarkspurUI/DesktopAppearance.h"

#include "LarkspurUI/core/DynamicColor.h"

namespace larkspur::ui {

DesktopAppearance::DesktopAppearance(const QDBusConnection& bus, QObject* parent)
    : QObject(parent),
      setting_(bus, QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")) {
    connect(&setting_, &PortalSetting::received, this, &DesktopAppearance::take);
}

DesktopAppearance& DesktopAppearance::shared() {
    // Allocated and not deleted, so no destructor runs during static destruction at exit.
    static auto* instance = new DesktopAppearance(QDBusConnection::sessionBus());
    return *instance;
}

void DesktopAppearance::take(const QVariant& scheme) {
    bool isNumber = false;
    const uint number = scheme.toUInt(&isNumber);
    // A value that does not convert to a number replaces a known preference with unknown.
    const auto appearance = isNumber ? appearanceOfColorScheme(number) : std::nullopt;
    if (appearance == appearance_) return;
    appearance_ = appearance;
    emit changed();
}

}  // namespace larkspur::ui
