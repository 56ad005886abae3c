#pragma once
// Decides when an endless decorative loop may run, so that it costs nothing while nobody
// can see it: only while a loop is set, reduced motion is off, its time limit has not run
// out, and it sits in a window that is visible and not covered. Every change of those
// facts runs update(); the gate attaches the loop (from its start) when it may run and is
// not attached, and detaches it when it may not. It never attaches a second copy.
//
// The time limit counts from the first attach and is armed only when no deadline is
// pending; when it fires the loop is held off (`expired`) until a loop is set again. A
// hidden or covered window does not stop a pending deadline.
#include <functional>
#include <optional>

namespace larkspur::ui {

class LoopGate {
public:
    // Where the loop runs: attach() starts it from its start, detach() takes it off.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void attach() = 0;
        virtual void detach() = 0;
    };
    // A one-shot timer: arm() replaces nothing (the gate arms it only when idle) and
    // calls `fired` once after `seconds`, unless cancelled first.
    class Deadline {
    public:
        virtual ~Deadline() = default;
        virtual void arm(double seconds, std::function<void()> fired) = 0;
        virtual void cancel() = 0;
    };
    // Where the loop sits.
    struct Window {
        bool inWindow = false;
        bool visible = false;    // shown and not minimised
        bool uncovered = false;  // not fully covered by other windows
        bool operator==(const Window&) const = default;
    };

    LoopGate(Host& host, Deadline& deadline) : host_(host), deadline_(deadline) {}
    ~LoopGate();
    LoopGate(const LoopGate&) = delete;
    LoopGate& operator=(const LoopGate&) = delete;

    // A new loop, or none: clears the expiry, takes any running copy off and cancels a
    // pending deadline, then decides afresh (a new loop starts from its start).
    void setLoop(bool present);
    // Consulted at the next attach with no deadline pending.
    void setStopsAfter(std::optional<double> seconds) { stopsAfter_ = seconds; }
    // Decides afresh only when the value changed.
    void setReduceMotion(bool reduce);
    void setWindow(Window window);

    bool attached() const { return attached_; }
    bool expired() const { return expired_; }
    bool deadlinePending() const { return deadlinePending_; }

private:
    void update(bool reset);
    bool mayRun() const;
    void expire();

    Host& host_;
    Deadline& deadline_;
    bool loop_ = false;
    std::optional<double> stopsAfter_;
    bool reduceMotion_ = false;
    Window window_;
    bool expired_ = false;
    bool attached_ = false;
    bool deadlinePending_ = false;
};

}  // namespace larkspur::ui
