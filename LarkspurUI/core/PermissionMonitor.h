#pragma once
// Keeps the grant state of one permission up to date while a screen waits for the user to
// turn the permission on in Settings.
//
// The monitor is either waiting (not granted, polling its check every second) or settled
// (granted, no timer). Once settled, only the notification that an application's
// accessibility trust changed makes it look again, 0.4 s later, whatever permission it
// watches; a loss found then starts the polling again. Creating a monitor reports nothing:
// `onChange` hears only changes from a state seen before.
//
// Everything runs on the main thread. The timer, the delayed poll and the observer hold the
// monitor weakly: once it is gone they do nothing, and its end stops the timer and the
// observer.
#include "LarkspurKit/GrantWatch.h"
#include "LarkspurKit/MacCalls.h"
#include "LarkspurKit/Permission.h"
#include "LarkspurKit/UserDefaults.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace larkspur::ui {

class PermissionMonitor {
public:
    using Check = std::function<bool()>;
    using Stop = std::function<void()>;
    using Seconds = std::chrono::duration<double>;

    // What the monitor reaches of the system, all on the main thread. The live values
    // come from the Qt side; tests step them by hand.
    struct System {
        // Calls `tick` every `interval` until the returned Stop is called.
        std::function<Stop(Seconds interval, std::function<void()> tick)> repeat;
        // Calls `then` once, `delay` from now.
        std::function<void(Seconds delay, std::function<void()> then)> after;
        // Calls `heard` at each notification that an application's accessibility trust
        // changed, until the returned Stop is called.
        std::function<Stop(std::function<void()> heard)> observeTrust;
        // The platform's question whether this application is trusted for accessibility,
        // prompting the user only when `prompt` is true; its answer is not needed.
        std::function<void(bool prompt)> askTrust;
        // The platform's request for screen capture access.
        std::function<void()> requestScreenCapture;
    };

    static constexpr Seconds pollInterval{1.0};
    static constexpr Seconds notificationDelay{0.4};

    // Starts watching at once: `check` runs now (the default check of the permission when
    // `check` is empty). With `memory`, a grant seen is noted in it under
    // "grant.<id>.seen"; without it, that flag is neither read nor written.
    PermissionMonitor(Permission permission, Check check, UserDefaults* memory, System system);
    ~PermissionMonitor();
    PermissionMonitor(const PermissionMonitor&) = delete;
    PermissionMonitor& operator=(const PermissionMonitor&) = delete;

    // The built-in grant test of a permission, chosen by its id. Linux gives no
    // application its own trust for accessibility or screen capture (an X11 client may
    // read input and the screen; on Wayland the desktop asks at each use) and has no full
    // disk permission: those three answer granted. Every other permission answers not
    // granted.
    static Check defaultCheck(const Permission& permission);

    const Permission& permission() const { return permission_; }
    // The last grant state found.
    bool granted() const { return granted_; }
    // Whether the one-second poll runs.
    bool polling() const { return static_cast<bool>(stopTimer_); }

    // Told when the permission lands or is lost; set by the owner at any time.
    std::function<void(GrantWatch::Change)> onChange;
    // Told each time `granted` takes a new value, for the owner that publishes it.
    std::function<void(bool granted)> onGrantedChanged;

    // Checks once now. Whether a permission granted before (by the memory's flag) is not
    // granted now: true once, and the flag is then gone; a grant found sets the flag
    // again. Always false without memory. Changes neither `granted` nor the polling and
    // calls no `onChange`.
    bool wasRevoked();

    // Shows the permission's pane: with live calls it first makes the platform call the
    // permission has (the trust question without a prompt for accessibility, the capture
    // request for screen recording), then it opens `settingsURL` through `calls`.
    void open(const MacCalls& calls);

    // One look at the permission: publishes a new state, notes a grant in memory, tells
    // `onChange` of a landing or a loss, then starts or stops the polling.
    void poll();

private:
    void followTimerRule();
    // A task that polls this monitor if it still exists.
    std::function<void()> pollIfAlive() const;

    Permission permission_;
    bool granted_ = false;
    GrantWatch watch_;
    Stop stopTimer_;  // set while the poll timer runs
    Check check_;
    Stop stopObserving_;
    UserDefaults* memory_;
    System system_;
    std::shared_ptr<PermissionMonitor*> self_;  // what the callbacks hold weakly
};

}  // namespace larkspur::ui
