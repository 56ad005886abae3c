#include "photos-source/PathNetworkWatch.h"

#include "LarkspurKit/SettleOnce.h"

namespace orrery {

namespace net = platform::network;

PathNetworkWatch::PathNetworkWatch() : PathNetworkWatch(&net::makeLiveMonitor, net::liveScheduler()) {}

PathNetworkWatch::PathNetworkWatch(net::MonitorFactory monitors, std::shared_ptr<net::Scheduler> scheduler)
    : monitors_(std::move(monitors)), scheduler_(std::move(scheduler)) {}

bool PathNetworkWatch::waitForNetwork(std::chrono::duration<double> upTo, std::stop_token stop) {
    // The first finish wins: a satisfied path, the time limit, or the stop. The timer is
    // not withdrawn when another finish comes first; it then finds the answer given.
    auto answer = std::make_shared<larkspur::SettleOnce<bool>>();
    std::stop_callback onStop(stop, [answer] { answer->settle(false); });
    if (answer->isSettled()) return false;

    std::unique_ptr<net::PathMonitor> monitor = monitors_();
    monitor->start([answer](const net::Path& path) {
        if (path.status == net::Path::Status::satisfied) answer->settle(true);
    });
    scheduler_->after(upTo.count(), [answer] { answer->settle(false); });
    const bool usable = answer->wait();
    monitor->cancel();
    return usable;
}

bool PathNetworkWatch::isLimited() const {
    // The first report decides; the timer only when nothing was reported in time.
    auto answer = std::make_shared<larkspur::SettleOnce<bool>>();
    std::unique_ptr<net::PathMonitor> monitor = monitors_();
    monitor->start([answer](const net::Path& path) { answer->settle(path.isExpensive || path.isConstrained); });
    scheduler_->after(limitedAnswerSeconds, [answer] { answer->settle(false); });
    const bool limited = answer->wait();
    monitor->cancel();
    return limited;
}

}  // namespace orrery
