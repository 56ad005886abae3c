#pragma once
// A permission monitor's system in virtual time: timers and delays run only when the test
// advances the clock, notifications only when it sends one, and the platform calls are
// counted.
#include "LarkspurUI/core/PermissionMonitor.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace larkspur::ui::test {

class ManualMonitorSystem {
public:
    using Seconds = PermissionMonitor::Seconds;

    // A value whose calls reach this object, which must outlive it.
    PermissionMonitor::System system() {
        return {
            .repeat = [this](Seconds interval, std::function<void()> tick) { return startTimer(interval, tick); },
            .after = [this](Seconds delay, std::function<void()> then) { delays_.push_back({now_ + delay, then}); },
            .observeTrust = [this](std::function<void()> heard) { return startObserving(heard); },
            .askTrust = [this](bool prompt) { trustAsks.push_back(prompt); },
            .requestScreenCapture = [this] { ++captureRequests; },
        };
    }

    // Moves the clock on by `by`, running every tick and delay that falls due, in time order.
    void advance(Seconds by) {
        const Seconds end = now_ + by;
        while (auto next = nextDue(end)) {
            now_ = next->first;
            next->second();
        }
        now_ = end;
    }

    // Sends the accessibility notification to every observer.
    void notify() {
        for (const auto& observer : std::vector(observers_))
            if (!*observer.stopped) observer.heard();
    }

    int runningTimers() const {
        return static_cast<int>(std::ranges::count_if(timers_, [](const Timer& t) { return !*t.stopped; }));
    }
    int observers() const {
        return static_cast<int>(std::ranges::count_if(observers_, [](const Observer& o) { return !*o.stopped; }));
    }
    int timersStarted() const { return static_cast<int>(timers_.size()); }

    std::vector<bool> trustAsks;
    int captureRequests = 0;

private:
    struct Timer {
        Seconds interval, due;
        std::function<void()> tick;
        std::shared_ptr<bool> stopped;
    };
    struct Observer {
        std::function<void()> heard;
        std::shared_ptr<bool> stopped;
    };
    using Due = std::pair<Seconds, std::function<void()>>;

    PermissionMonitor::Stop startTimer(Seconds interval, std::function<void()> tick) {
        auto stopped = std::make_shared<bool>(false);
        timers_.push_back({interval, now_ + interval, std::move(tick), stopped});
        return [stopped] { *stopped = true; };
    }

    PermissionMonitor::Stop startObserving(std::function<void()> heard) {
        auto stopped = std::make_shared<bool>(false);
        observers_.push_back({std::move(heard), stopped});
        return [stopped] { *stopped = true; };
    }

    // Takes the soonest tick or delay due by `end`, rearming a tick's timer.
    std::optional<Due> nextDue(Seconds end) {
        Timer* timer = nullptr;
        for (Timer& t : timers_)
            if (!*t.stopped && t.due <= end && (!timer || t.due < timer->due)) timer = &t;
        auto delay = std::ranges::min_element(delays_, {}, &Due::first);
        const bool delayFirst = delay != delays_.end() && delay->first <= end && (!timer || delay->first <= timer->due);
        if (delayFirst) {
            Due due = std::move(*delay);
            delays_.erase(delay);
            return due;
        }
        if (!timer) return std::nullopt;
        Due due{timer->due, timer->tick};
        timer->due += timer->interval;
        return due;
    }

    Seconds now_{0};
    std::vector<Timer> timers_;
    std::vector<Due> delays_;
    std::vector<Observer> observers_;
};

}  // namespace larkspur::ui::test
