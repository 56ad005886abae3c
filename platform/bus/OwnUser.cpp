/*
 * Asks the bus daemon which uid owns a call's sender and compares it with geteuid().
 */
#include "platform/bus/OwnUser.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <unistd.h>

namespace platform::bus {

bool fromOwnUser(const QDBusConnection& bus, const QDBusMessage& call) {
    QDBusConnectionInterface* daemon = bus.interface();
    const QDBusReply<uint> user = daemon ? daemon->serviceUid(call.service()) : QDBusReply<uint>();
    // A failed lookup leaves the value at 0, root's uid, so validity is tested first.
    return user.isValid() && user.value() == ::geteuid();
}

}  // namespace platform::bus
