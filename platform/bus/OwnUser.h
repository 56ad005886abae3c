#pragma once
// Who may call the objects the application serves on the session bus: the user who runs
// it, and no one else. A session bus is the user's own, but one set up for other users too
// (or over TCP) would let them ask the application to act.
class QDBusConnection;
class QDBusMessage;

namespace platform::bus {

// Whether the sender of `call` runs as this process's effective user, as the bus vouches
// for a connection that authenticated by its credentials; a caller it names no user for
// (an anonymous one over TCP) is not.
bool fromOwnUser(const QDBusConnection& bus, const QDBusMessage& call);

}  // namespace platform::bus
