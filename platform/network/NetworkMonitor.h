#pragma once
// The network path as a platform service: a monitor that reports the current path when
// started and again whenever it changes, and a scheduler that runs a block after a delay.
// The live monitor reads GIO's network monitor; the tests' ScriptedNetwork and
// ManualScheduler (testing/) report paths and move time by hand.
#include <functional>
#include <memory>

namespace platform::network {

struct Path {
    enum class Status { satisfied, unsatisfied, requiresConnection };
    Status status = Status::unsatisfied;
    bool isExpensive = false;    // metered
    bool isConstrained = false;  // the user asked to save data

    friend bool operator==(const Path&, const Path&) = default;
};

class PathMonitor {
public:
    virtual ~PathMonitor() = default;
    // Starts reporting paths to `handler`, on a thread of the monitor's own: first the
    // current path, then each change. Call once.
    virtual void start(std::function<void(const Path&)> handler) = 0;
    // Stops the reports; a report already under way may still arrive.
    virtual void cancel() = 0;
};

using MonitorFactory = std::function<std::unique_ptr<PathMonitor>()>;

class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `block` once, `seconds` from now, on a thread of the scheduler's own.
    virtual void after(double seconds, std::function<void()> block) = 0;
};

// A monitor of the system's network through GIO (available, full connectivity, metered).
std::unique_ptr<PathMonitor> makeLiveMonitor();
// The process's timer thread; blocks still pending when the process ends do not run.
std::shared_ptr<Scheduler> liveScheduler();

}  // namespace platform::network
