/*
 * Combines three bus properties, the battery flag and the active profile under two service names,
 * into one Power value. Each property calls update() when it changes, which reads all three again
 * and tells the watchers only if the combined value differs from the last one.
 */
#include "Orrery/system/PowerState.h"

namespace orrery {

namespace {

// The type is checked first because QVariant would also convert other types, such as the string
// "true".
bool isTrue(const std::optional<QVariant>& value) { return value && value->typeId() == QMetaType::Bool && value->toBool(); }

std::optional<QString> text(const std::optional<QVariant>& value) {
    if (!value || value->typeId() != QMetaType::QString) return std::nullopt;
    return value->toString();
}

}  // namespace

PowerState::PowerState(const QDBusConnection& bus) {
    const auto property = [&](const QString& service, const QString& path, const QString& interface,
                              const QString& name) {
        return std::make_unique<BusProperty>(
            bus, BusProperty::Address{.service = service, .path = path, .interface = interface, .property = name},
            [this] { update(); });
    };
    const QString upower = QStringLiteral("org.freedesktop.UPower");
    const QString profiles = QStringLiteral("org.freedesktop.UPower.PowerProfiles");
    const QString olderProfiles = QStringLiteral("net.hadess.PowerProfiles");
    const QString activeProfile = QStringLiteral("ActiveProfile");
    onBattery_ = property(upower, QStringLiteral("/org/freedesktop/UPower"), upower, QStringLiteral("OnBattery"));
    profile_ = property(profiles, QStringLiteral("/org/freedesktop/UPower/PowerProfiles"), profiles, activeProfile);
    olderProfile_ = property(olderProfiles, QStringLiteral("/net/hadess/PowerProfiles"), olderProfiles, activeProfile);
}

std::function<void()> PowerState::watch(std::function<void()> changed) { return watchers_.add(std::move(changed)); }

Power PowerState::read() const {
    std::optional<QString> profile = text(profile_->value());
    // The older service counts only when the first gives no string: "balanced" from the first and
    // "power-saver" from the older leaves lowPower false, as does no profile from either.
    if (!profile) profile = text(olderProfile_->value());
    return Power{.battery = isTrue(onBattery_->value()), .lowPower = profile == QStringLiteral("power-saver")};
}

void PowerState::update() {
    // Nothing to compare until all three are made.
    if (!onBattery_ || !profile_ || !olderProfile_) return;
    const Power power = read();
    if (power == now_) return;
    // Stored before the watchers run, so an update() reached from one of them compares with the
    // new value.
    now_ = power;
    watchers_.forEach([](const std::function<void()>& changed) { changed(); });
}

}  // namespace orrery
