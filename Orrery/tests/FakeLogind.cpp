/*
 * Plays the lock-giving side of logind over real file descriptors. Inhibit() hands the caller the
 * write end of a pipe and stores the read end in readEnds_, from which openLocks() works out
 * whether a holder is left. Read ends of released locks stay in the list too, until the destructor
 * closes them.
 */
#include "Orrery/tests/FakeLogind.h"

#include <QUuid>

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace orrery::test {

FakeLogind::FakeLogind(const std::string& address)
    : name_(QStringLiteral("fake-logind-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      connection_(QDBusConnection::connectToBus(QString::fromStdString(address), name_)) {
    if (!connection_.isConnected()) throw std::runtime_error("the fake logind cannot reach the bus");
    if (!connection_.registerObject(QStringLiteral("/org/freedesktop/login1"), this, QDBusConnection::ExportAllSlots) ||
        !connection_.registerService(QStringLiteral("org.freedesktop.login1")))
        throw std::runtime_error("the fake logind cannot take its name");
}

FakeLogind::~FakeLogind() {
    connection_.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    QDBusConnection::disconnectFromBus(name_);
    for (int fd : readEnds_) ::close(fd);
}

QDBusUnixFileDescriptor FakeLogind::Inhibit(const QString& what, const QString& who, const QString& why,
                                            const QString& mode) {
    calls_.push_back(Call{.what = what.toStdString(), .who = who.toStdString(), .why = why.toStdString(), .mode = mode.toStdString()});
    int ends[2];
    // O_CLOEXEC keeps both ends out of programs the test starts, which would otherwise hold the
    // lock open after its owner let go.
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the fake lock");
    readEnds_.push_back(ends[0]);
    QDBusUnixFileDescriptor lock(ends[1]);  // a copy of its own
    ::close(ends[1]);
    return lock;
}

int FakeLogind::openLocks() const {
    int open = 0;
    for (int fd : readEnds_) {
        pollfd state{.fd = fd, .events = POLLIN, .revents = 0};
        ::poll(&state, 1, 0);
        // A read end reports POLLHUP, unasked, once no write end is open. With three locks handed
        // out and one closed, this counts 2.
        if ((state.revents & POLLHUP) == 0) ++open;
    }
    return open;
}

}  // namespace orrery::test
