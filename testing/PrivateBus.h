#pragma once
// A private D-Bus daemon for one test: a generated configuration with its socket in a
// temporary folder of its own, a service folder for activation, and every name, call and
// signal allowed. Tests connect to address() and never to a bus of the machine. The
// daemon stops when the object goes.
#include "testing/TempDir.h"

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace orrery::test {

class PrivateBus {
public:
    // Starts dbus-daemon and waits until it listens; throws when it cannot.
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The address clients connect to ("unix:path=...,guid=...").
    const std::string& address() const { return address_; }
    // Where .service files for activation go.
    std::filesystem::path serviceFolder() const { return folder_ / "services"; }
    // The daemon's process, for a test that stalls or ends the bus under its clients.
    pid_t pid() const { return daemon_; }
    // Lets every user reach the bus's socket, as a bus made for other users would: the
    // services on it must then refuse them themselves.
    void admitOtherUsers() const;

private:
    void stop();

    TempDir folder_;
    pid_t daemon_ = -1;
    std::string address_;
};

}  // namespace orrery::test
