/*
 * Calls a function once at a wall clock time through one timer descriptor, made at the first arm()
 * with a time and then reused. A set deadline_ means that a slot is armed; event() answers the
 * timer and goOff() ends the slot, so that it fires at most once.
 */
#include "Orrery/runtime/NightlyActivity.h"

#include "Orrery/runtime/NightlyWindow.h"
#include "Orrery/runtime/TimerFd.h"

#include <QMetaObject>

#include <cerrno>
#include <cstring>
#include <sys/timerfd.h>
#include <system_error>

namespace orrery {

NightlyActivity::NightlyActivity(std::string identifier, WallClock clock, TimerCalls& calls)
    : identifier_(std::move(identifier)), clock_(std::move(clock)), calls_(calls), log_(identifier_, "nightly") {}

NightlyActivity::~NightlyActivity() = default;

void NightlyActivity::arm(std::optional<larkspur::Date> at, std::function<void()> fire) {
    deadline_.reset();
    fire_ = nullptr;
    if (timer_) timer_->disarm();
    if (!at) return;
    if (!timer_) {
        try {
            timer_ = std::make_unique<TimerFd>(CLOCK_REALTIME, calls_);
        } catch (const std::system_error& error) {
            log_.error(std::string("the nightly slot cannot be armed: ") + error.what());
            return;
        }
        timer_->onEvent([this](int error) { event(error); });
    }
    deadline_ = NightlyWindow::start(*at, clock_.now());
    fire_ = std::move(fire);
    if (setDeadline() != 0) {
        deadline_.reset();
        fire_ = nullptr;
    }
}

int NightlyActivity::setDeadline() {
    const int error = timer_->set(TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, toTimespec(deadline_->unixSeconds()));
    if (error != 0) log_.error(std::string("the nightly slot cannot be armed: ") + std::strerror(error));
    return error;
}

void NightlyActivity::event(int error) {
    if (!deadline_) {
        // Nothing is armed: a clock set after the timer went off, or a stale wake-up.
        timer_->disarm();
        return;
    }
    // The clock was set, so the same deadline is armed again. For a slot at 02:00, a clock moved
    // from 01:00 to 03:00 goes off at once, one moved to 00:30 waits 90 minutes.
    if (error == ECANCELED) {
        if (setDeadline() == 0) return;
    } else if (error != 0) {
        // The slot still goes off, early rather than not at all.
        log_.error(std::string("the nightly timer failed: ") + std::strerror(error));
    }
    goOff();
}

void NightlyActivity::goOff() {
    deadline_.reset();
    timer_->disarm();
    // Queued, so that the function runs after this timer callback has returned and may arm the
    // next slot.
    if (auto fire = std::exchange(fire_, nullptr))
        QMetaObject::invokeMethod(&context_, std::move(fire), Qt::QueuedConnection);
}

}  // namespace orrery
