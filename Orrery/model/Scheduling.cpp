/*
 * Keeps the schedule, the date it counts from and the waiting trigger, and turns them into one
 * armed timer. Setters build a changed copy of the schedule and pass it to change(), which
 * publishes, stores and re-arms. Slots are computed afresh from the anchor, the clock and the
 * calendar at each call, so nothing here caches a next slot. When the timer fires, this code only
 * emits nightlyFired.
 */
#include "Orrery/model/Scheduling.h"
#include "Orrery/model/ModelFacts.h"

#include "Orrery/model/Destination.h"
#include "Orrery/model/ModelValues.h"
#include "Orrery/model/Published.h"
#include "Orrery/model/StoredRecord.h"
#include "Orrery/runtime/Weakly.h"

#include <exception>
#include <string>

namespace orrery::hub {

namespace {

orrery::Schedule defaultSchedule() {
    return orrery::Schedule::make(false, false, 2, orrery::Schedule::Repeat::daily, 1, 1);
}

}  // namespace

// The initializers read needs_, not the moved-from parameter, which works because needs_ is
// declared before the other members. The default schedule stands in when the stored record gives
// none.
Scheduling::Scheduling(Needs needs, QObject* parent)
    : QObject(parent),
      needs_(std::move(needs)),
      schedule_(storedRecord::read<orrery::Schedule>(needs_.defaults, "schedule").value_or(defaultSchedule())),
      nightlySince_(needs_.defaults.date("nightlySince")) {}

std::optional<Scheduling::Date> Scheduling::anchor() const { return anchor(needs_.drive.lastBackupDate()); }

std::optional<Scheduling::Date> Scheduling::anchor(std::optional<Date> last) const {
    return slotAnchor(nightlySince_, last);
}

// The facts get pointers to the members, not copies: they see later assignments and must not be
// used after this object is gone.
void Scheduling::fill(ModelFacts& facts) const {
    facts.schedule = &schedule_;
    facts.waiting = &waiting_;
    facts.nightlySince = &nightlySince_;
}

std::optional<Scheduling::Date> Scheduling::nextSlot() const {
    return schedule_.nextRun(anchor(), needs_.clock.now(), needs_.calendar);
}

bool Scheduling::slotMissed() const {
    if (!schedule_.nightly) return false;
    const auto next = nextSlot();
    // A slot exactly at now counts as missed here, and scheduleNext arms only later ones, so a
    // slot is never both missed and armed.
    return next && *next <= needs_.clock.now();
}

void Scheduling::change(const orrery::Schedule& value) {
    publish(*this, schedule_, value, &Scheduling::scheduleChanged, needs_.assigned);
    storedRecord::write(needs_.defaults, "schedule", std::optional(value));
    // Released only when both schedules are off, so turning one off while the other stays on keeps
    // a held trigger.
    if (!value.isOn()) release();
    // Last, because the next slot is computed from the schedule_ assigned above.
    scheduleNext();
}

void Scheduling::changeFromNow(const orrery::Schedule& value) {
    // The date is saved before change(), which arms the timer from it; in the other order the slot
    // would be counted from the old anchor.
    saveNightlySince(needs_.clock.now());
    change(value);
}

bool Scheduling::changeSchedule(const QVariant& schedule) {
    auto parsed = qml::scheduleFromQml(schedule);
    if (!parsed) {
        needs_.log.refused("changeSchedule", parsed.error().toStdString());
        return false;
    }
    change(*parsed);
    return true;
}

void Scheduling::setNightly(bool on) {
    // Only a change from off to on moves the date, so turning on a schedule that is on already
    // doesn't shift its slots.
    if (on && !schedule_.nightly) saveNightlySince(needs_.clock.now());
    orrery::Schedule changed = schedule_;
    changed.nightly = on;
    change(changed);
    // After change(), so the schedule is stored and armed whatever comes of the login item.
    if (on) openAtLogin();
}

void Scheduling::setOnConnect(bool on) {
    orrery::Schedule changed = schedule_;
    changed.onConnect = on;
    change(changed);
    if (on) openAtLogin();
}

void Scheduling::setRepeat(orrery::Schedule::Repeat repeats) {
    // Choosing the current repeat again must not restart the count from now.
    if (repeats == schedule_.repeats) return;
    orrery::Schedule changed = schedule_;
    changed.repeats = repeats;
    changeFromNow(changed);
}

void Scheduling::setRepeat(const QString& repeats) {
    const auto repeat = scheduleRepeat(repeats.toStdString());
    if (!repeat) return needs_.log.refused("setRepeat", "no such repeat: " + repeats.toStdString());
    setRepeat(*repeat);
}

void Scheduling::saveNightlySince(std::optional<Date> date) {
    publish(*this, nightlySince_, date, &Scheduling::nightlySinceChanged, needs_.assigned);
    if (date) {
        needs_.defaults.set("nightlySince", *date);
    } else {
        // Removing the key makes the next start restore no date instead of the old one.
        needs_.defaults.remove("nightlySince");
    }
}

void Scheduling::writeNightlySince(const QVariant& date) {
    const auto parsed = qml::dateFromQml(date);
    if (!parsed) return needs_.log.refused("nightlySince", parsed.error().toStdString());
    saveNightlySince(*parsed);
}

void Scheduling::hold(Trigger trigger, Wait wait) {
    // The trigger is set before the wait is published, so whoever reacts to waitingChanged finds
    // held() up to date.
    held_ = trigger;
    setWaiting(wait);
}

void Scheduling::release() {
    held_.reset();
    setWaiting(std::nullopt);
}

void Scheduling::scheduleNext() {
    const auto next = nextSlot();
    if (next && *next > needs_.clock.now()) {
        // The callback doesn't arm the following slot; that takes another call of scheduleNext.
        // The timer is shared and may outlive this object, hence the weak wrapper.
        needs_.timer->arm(next, weakly(this, [](Scheduling& scheduling) { emit scheduling.nightlyFired(); }));
    } else {
        // Also reached when a slot is due now or past, so an earlier arming doesn't linger.
        needs_.timer->arm(std::nullopt, [] {});
    }
}

QVariant Scheduling::scheduleValue() const { return qml::toQml(schedule_); }
QVariant Scheduling::waitingValue() const { return qml::toQml(waiting_); }
QVariant Scheduling::nightlySinceValue() const { return qml::toQml(nightlySince_); }

void Scheduling::openAtLogin() {
    try {
        if (needs_.desktop.loginStatus() == larkspur::LoginItem::Status::off) needs_.desktop.setLogin(true);
    } catch (const std::exception&) {
        // Not opening at login only delays the schedules to the next time the user starts us.
    }
}

void Scheduling::setWaiting(std::optional<Wait> wait) {
    publish(*this, waiting_, wait, &Scheduling::waitingChanged, needs_.assigned);
}

}  // namespace orrery::hub
