/*
 * Merges three D-Bus properties into one power reading and tells the watchers when that reading
 * changes. The constructor gives the three BusProperty objects the same callback, which leads to
 * update(); that takes a fresh read(), compares it with now_ and calls the watchers only on a
 * difference. A property that is absent or has an unexpected type counts as no information, so the
 * reading falls back to not on battery and not saving.
 */
#include "Orrery/PowerState.h"

namespace orrery {

namespace {

// The type is checked first because toBool() alone would also turn other types, such as a number,
// into an answer.
bool isTrue(const std::optional<QVariant>& value) { return value && value->typeId() == QMetaType::Bool && value->toBool(); }

std::optional<QString> text(const std::optional<QVariant>& value) {
    if (!value || value->typeId() != QMetaType::QString) return std::nullopt;
    return value->toString();
}

}  // namespace

PowerState::PowerState(const QDBusConnection& bus) {
    // The callback holds `this`, so the object must stay at its address for as long as the three
    // properties can call it.
    const auto update = [this] { this->update(); };
    onBattery_ = std::make_unique<BusProperty>(
        bus,
        BusProperty::Address{.service = QStringLiteral("org.freedesktop.UPower"),
                             .path = QStringLiteral("/org/freedesktop/UPower"),
                             .interface = QStringLiteral("org.freedesktop.UPower"),
                             .property = QStringLiteral("OnBattery")},
        update);
    profile_ = std::make_unique<BusProperty>(
        bus,
        BusProperty::Address{.service = QStringLiteral("org.freedesktop.UPower.PowerProfiles"),
                             .path = QStringLiteral("/org/freedesktop/UPower/PowerProfiles"),
                             .interface = QStringLiteral("org.freedesktop.UPower.PowerProfiles"),
                             .property = QStringLiteral("ActiveProfile")},
        update);
    olderProfile_ = std::make_unique<BusProperty>(
        bus,
        BusProperty::Address{.service = QStringLiteral("net.hadess.PowerProfiles"),
                             .path = QStringLiteral("/net/hadess/PowerProfiles"),
                             .interface = QStringLiteral("net.hadess.PowerProfiles"),
                             .property = QStringLiteral("ActiveProfile")},
        update);
}

std::function<void()> PowerState::watch(std::function<void()> changed) { return watchers_.add(std::move(changed)); }

Power PowerState::read() const {
    std::optional<QString> profile = text(profile_->value());
    // The older service counts only when the newer one gives no string: with "balanced" from the
    // newer and "power-saver" from the older, lowPower is false.
    if (!profile) profile = text(olderProfile_->value());
    return Power{.battery = isTrue(onBattery_->value()), .lowPower = profile == QStringLiteral("power-saver")};
}

void PowerState::update() {
    // Nothing to compare until all three are made.
    if (!onBattery_ || !profile_ || !olderProfile_) return;
    const Power power = read();
    if (power == now_) return;
    // Stored before the watchers run, so that an update set off by one of them compares against
    // the new reading and does not announce it twice.
    now_ = power;
    watchers_.forEach([](const std::function<void()>& changed) { changed(); });
}

}  // namespace orrery
