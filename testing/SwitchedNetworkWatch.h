#pragma once
// A network watch whose network a test opens and closes.
//
// `waitForNetwork` answers true at once while the network is open; otherwise it waits
// until the test opens it (true), the time limit passes or the test expires the waits
// (false), or the stop is requested (false). The time limit is waited for on a condition
// variable, so a test never sleeps: it opens the network or expires the waits instead.
#include "OrreryCore/model/NetworkWatch.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace orrery::test {

class SwitchedNetworkWatch : public NetworkWatch {
public:
    explicit SwitchedNetworkWatch(bool open = true) : open_(open) {}

    void open();
    void close();
    // Ends every wait in progress with false, as if its time limit had passed.
    void expireWaits();

    // Waits until at least `count` calls are waiting now; false when `limit` (a guard
    // against a broken test, not a pace) passes first.
    bool waitUntilWaiting(int64_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // The time limits asked for, in call order.
    std::vector<std::chrono::duration<double>> limitsAsked() const;
    int64_t waiting() const;

    bool waitForNetwork(std::chrono::duration<double> upTo, std::stop_token stop) override;

private:
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_;
    int64_t expiries_ = 0;
    int64_t waiting_ = 0;
    std::vector<std::chrono::duration<double>> limits_;
};

}  // namespace orrery::test
