#pragma once
// A bus socket of its own between a test's clients and a real bus, for a test of what a
// client does when the bus stalls or ends at a given moment: each connection is passed
// through until its client sends a message that names `trigger` (at once when empty); then
// the connection is held, as by a bus that stopped (nothing more is read or answered), or
// cut, as by a bus that ended. A held connection stays open until the relay goes.
#include "testing/TempDir.h"

#include <atomic>
#include <stop_token>
#include <string>
#include <thread>

namespace orrery::test {

class BusRelay {
public:
    enum class Then { hold, cut };

    // Relays to the bus at `busAddress` ("unix:path=...").
    BusRelay(const std::string& busAddress, std::string trigger, Then then);
    ~BusRelay();
    BusRelay(const BusRelay&) = delete;
    BusRelay& operator=(const BusRelay&) = delete;

    // The address clients connect to.
    const std::string& address() const { return address_; }
    // Whether a connection has been held or cut.
    bool tripped() const { return tripped_; }

private:
    void relay(std::stop_token stop);

    TempDir folder_;
    std::string bus_;  // the real bus's socket
    std::string trigger_;
    Then then_;
    int listening_ = -1;
    std::string address_;
    std::atomic<bool> tripped_{false};
    std::jthread thread_;
};

}  // namespace orrery::test
