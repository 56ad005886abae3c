/*
 * Tracks one permission by running its check at creation, on timer ticks and after trust
 * notifications. Each look goes through poll, which updates the published state, the memory and
 * the watch that decides whether a change is reported, then matches the timer to the state.
 * Scheduled work reaches the monitor through a weak handle whose only lasting owner is the monitor
 * itself.
 */
#include "LarkspurUI/core/PermissionMonitor.h"

#include "LarkspurKit/GrantMemory.h"

#include <utility>

namespace larkspur::ui {

PermissionMonitor::PermissionMonitor(Permission permission, Check check, UserDefaults* memory, System system)
    : permission_(std::move(permission)),
      check_(check ? std::move(check) : defaultCheck(permission_)),
      memory_(memory),
      system_(std::move(system)),
      self_(std::make_shared<PermissionMonitor*>(this)) {
    // The members are initialised in declaration order, so permission_ is ready when the default
    // check is built from it.
    granted_ = check_();
    if (memory_) GrantMemory::seen(permission_, granted_, *memory_);
    watch_.update(granted_);  // the start state: later changes are measured against it
    // The handler captures copies and no `this`, so a notification heard late touches no monitor.
    stopObserving_ = system_.observeTrust(
        [poll = pollIfAlive(), after = system_.after] { after(notificationDelay, poll); });
    followTimerRule();
}

PermissionMonitor::~PermissionMonitor() {
    if (stopTimer_) stopTimer_();
    if (stopObserving_) stopObserving_();
}

PermissionMonitor::Check PermissionMonitor::defaultCheck(const Permission& permission) {
    const bool grantedHere = permission.id == Permission::accessibility().id ||
                             permission.id == Permission::screenRecording().id ||
                             permission.id == Permission::fullDiskAccess().id;
    return [grantedHere] { return grantedHere; };
}

void PermissionMonitor::poll() {
    const bool now = check_();
    if (now != granted_) {
        granted_ = now;
        // Members are still used after this callback, so it must not destroy the monitor; onChange
        // may.
        if (onGrantedChanged) onGrantedChanged(now);
    }
    if (memory_) GrantMemory::seen(permission_, now, *memory_);
    const std::optional<GrantWatch::Change> change = watch_.update(now);
    followTimerRule();
    // Told last: the owner may end the monitor from its callback.
    if (change && onChange) onChange(*change);
}

void PermissionMonitor::followTimerRule() {
    if (granted_) {
        // The handle is emptied before the call, so polling() is already false while the timer is
        // being stopped.
        if (auto stop = std::exchange(stopTimer_, nullptr)) stop();
        return;
    }
    if (!stopTimer_) stopTimer_ = system_.repeat(pollInterval, pollIfAlive());
}

std::function<void()> PermissionMonitor::pollIfAlive() const {
    return [weak = std::weak_ptr<PermissionMonitor*>(self_)] {
        if (auto self = weak.lock()) (*self)->poll();
    };
}

bool PermissionMonitor::wasRevoked() {
    if (!memory_) return false;
    return GrantMemory::lostAtLaunch(permission_, check_(), *memory_);
}

void PermissionMonitor::open(const MacCalls& calls) {
    // Without live calls no platform request is made; only the settings address goes to `calls`.
    if (calls.isLive()) {
        if (permission_ == Permission::accessibility()) system_.askTrust(false);
        if (permission_ == Permission::screenRecording()) system_.requestScreenCapture();
    }
    calls.open(permission_.settingsURL());
}

}  // namespace larkspur::ui
