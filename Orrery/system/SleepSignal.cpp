/*
 * Passes logind's resume announcements to the installed callbacks: the constructor subscribes
 * prepareForSleep on the bus, watch() adds to watchers_, and the destructor ends the subscription.
 */
#include "Orrery/system/SleepSignal.h"

namespace orrery {

namespace {
const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString interface = QStringLiteral("org.freedesktop.login1.Manager");
const QString name = QStringLiteral("PrepareForSleep");
}  // namespace

SleepSignal::SleepSignal(QDBusConnection bus) : bus_(std::move(bus)) {
    // Without a connected bus nothing is subscribed: watch() still accepts callbacks, but none is
    // called.
    if (bus_.isConnected()) bus_.connect(service, path, interface, name, this, SLOT(prepareForSleep(bool)));
}

SleepSignal::~SleepSignal() {
    if (bus_.isConnected()) bus_.disconnect(service, path, interface, name, this, SLOT(prepareForSleep(bool)));
}

std::function<void()> SleepSignal::watch(std::function<void()> woke) { return watchers_.add(std::move(woke)); }

void SleepSignal::prepareForSleep(bool sleeping) {
    if (sleeping) return;
    watchers_.forEach([](const std::function<void()>& woke) { woke(); });
}

}  // namespace orrery
