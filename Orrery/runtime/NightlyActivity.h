#pragma once
// The live nightly timer: a timerfd on the wall clock (CLOCK_REALTIME), armed for an
// absolute moment and cancelled when the clock is set, watched by the main thread's event
// loop. It goes off once, at the start of the slot's window (NightlyWindow), and then
// starts a task on the main thread that calls `fire`.
//
// The wall clock keeps counting while the machine sleeps, so a slot armed at 14:00 for
// 02:00 goes off at 02:00, or at once on waking after it; a monotonic timer would stop
// in suspend and go off hours late. It does not wake the machine (that would need
// CLOCK_REALTIME_ALARM and CAP_WAKE_ALARM). When the wall clock is set, the read fails
// with ECANCELED and the same deadline is armed again, which goes off at once if the new
// time is past it.
#include "Orrery/runtime/NightlyTimer.h"
#include "Orrery/runtime/TimerCalls.h"
#include "Orrery/runtime/WallClock.h"

#include "LarkspurKit/Log.h"

#include <QObject>

#include <memory>
#include <string>

namespace orrery {

class TimerFd;

class NightlyActivity final : public NightlyTimer {
public:
    // `identifier` names the activity in the log (the application's identifier and
    // ".nightly"); `clock` is the model's wall clock.
    NightlyActivity(std::string identifier, WallClock clock, TimerCalls& calls = TimerCalls::system());
    ~NightlyActivity() override;
    NightlyActivity(const NightlyActivity&) = delete;
    NightlyActivity& operator=(const NightlyActivity&) = delete;

    // On the main thread.
    void arm(std::optional<larkspur::Date> at, std::function<void()> fire) override;

    const std::string& identifier() const { return identifier_; }
    // The moment armed; none when disarmed or once the timer went off.
    std::optional<larkspur::Date> deadline() const { return deadline_; }

private:
    void event(int error);
    int setDeadline();
    void goOff();

    std::string identifier_;
    WallClock clock_;
    TimerCalls& calls_;
    larkspur::Log log_;
    std::unique_ptr<TimerFd> timer_;  // made on the first arm with a date
    std::optional<larkspur::Date> deadline_;
    std::function<void()> fire_;
    QObject context_;  // the receiver of the task that calls `fire`
};

}  // namespace orrery
