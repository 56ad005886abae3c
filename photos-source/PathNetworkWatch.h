#pragma once
// The network watch: waits for a usable network path, and tells whether the current path
// is expensive or constrained. Each question makes, starts and cancels a path monitor of
// its own; nothing is shared between calls.
#include "OrreryCore/model/NetworkWatch.h"
#include "platform/network/NetworkMonitor.h"

#include <memory>

namespace orrery {

class PathNetworkWatch : public NetworkWatch {
public:
    // The system's network, through the live monitor and timer thread.
    PathNetworkWatch();
    PathNetworkWatch(platform::network::MonitorFactory monitors, std::shared_ptr<platform::network::Scheduler> scheduler);

    bool waitForNetwork(std::chrono::duration<double> upTo, std::stop_token stop) override;

    // Whether the first path reported is expensive or constrained; false when none is
    // reported within `limitedAnswerSeconds`.
    bool isLimited() const;

    static constexpr double limitedAnswerSeconds = 2.0;

private:
    platform::network::MonitorFactory monitors_;
    std::shared_ptr<platform::network::Scheduler> scheduler_;
};

}  // namespace orrery
