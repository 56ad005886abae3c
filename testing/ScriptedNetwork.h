#pragma once
// Test stand-ins for the network path: monitors whose reports the test makes, and a
// scheduler whose time the test moves.
#include "platform/network/NetworkMonitor.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::network {

// Makes monitors that report the paths the test gives. A monitor started while a
// `current` path is set reports it at once, on the starting thread; report() hands a path
// to every started monitor that was not cancelled, on the calling thread.
class ScriptedNetwork : public std::enable_shared_from_this<ScriptedNetwork> {
public:
    explicit ScriptedNetwork(std::optional<Path> current = std::nullopt) : current_(current) {}

    MonitorFactory factory();
    void report(const Path& path);
    // Blocks until `count` monitors have been started, at most `limit`.
    bool waitForStarts(size_t count, std::chrono::milliseconds limit) const;
    size_t started() const;
    size_t cancelled() const;

private:
    class Monitor;
    mutable std::mutex mutex_;
    mutable std::condition_variable startedChanged_;
    std::optional<Path> current_;                                      // guarded by mutex_
    std::map<int, std::function<void(const Path&)>> active_;          // guarded by mutex_
    size_t started_ = 0;                                               // guarded by mutex_
    size_t cancelled_ = 0;                                             // guarded by mutex_
    int nextToken_ = 1;                                                // guarded by mutex_
};

// A scheduler in virtual time: blocks run only when the test advances the clock past
// their deadline, on the test's thread, in deadline order.
class ManualScheduler : public Scheduler {
public:
    void after(double seconds, std::function<void()> block) override;
    // Moves the clock forward and runs the blocks now due; how many ran.
    size_t advance(double seconds);
    // The delays that were asked for, in call order.
    std::vector<double> delays() const;
    size_t pending() const;
    // Blocks until `count` blocks have been scheduled in all, at most `limit`.
    bool waitForScheduled(size_t count, std::chrono::milliseconds limit) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable scheduled_;
    double now_ = 0;                                         // guarded by mutex_
    std::multimap<double, std::function<void()>> blocks_;    // guarded by mutex_
    std::vector<double> delays_;                             // guarded by mutex_
};

}  // namespace platform::network
