#pragma once
// The termination signals while the application launches. Until the event loop reads them
// (TerminationSignals), a thread of this watch does: the launch waits on the session bus
// (connecting, the bus's welcome, the claim of the name), and a bus that stops answering
// there must neither hold the process nor keep it from ending. A signal ends the process at
// once with status 0: nothing has been written yet, and no run has started. A session bus
// that has not answered by the time it was given ends the process the same way, as the loss
// of the session does later.
#include "LarkspurKit/Log.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace orrery {

class LaunchWatch {
public:
    // Starts watching. The signals must be blocked in every thread (TerminationSignals::block).
    // Throws std::system_error when the signals cannot be watched.
    explicit LaunchWatch(larkspur::Log log);
    // Stops watching, as stop() does.
    ~LaunchWatch();
    LaunchWatch(const LaunchWatch&) = delete;
    LaunchWatch& operator=(const LaunchWatch&) = delete;

    // The session bus must have answered by `deadline`; past it, the process ends with
    // status 0 and the line `why`.
    void busBy(std::chrono::steady_clock::time_point deadline, std::string why);
    // The session bus answered (or there is none): no deadline holds any more.
    void busAnswered();
    // Stops watching: a signal not read by then is left to TerminationSignals.
    void stop();

private:
    void watch(std::stop_token stop);
    void wake() const;
    [[noreturn]] void end(const std::string& why) const;

    const larkspur::Log log_;
    int signals_ = -1;
    int wakeUp_ = -1;
    std::mutex lock_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;  // guarded by lock_
    std::string why_;                                                 // guarded by lock_
    std::jthread thread_;
};

}  // namespace orrery
