#pragma once
// When backups run by themselves: the schedule, a trigger that waits for power, the date the
// timed schedule counts from, and the timer armed at its next slot. This concern owns that
// state and the keys it stores ("schedule", "nightlySince"); the model decides what a trigger
// does, and it and the windows only call this. Main thread only.
// Qt's headers come first: moc fails to parse the standard concepts header when the
// project's headers reach it before them.
#include <QObject>
#include <QVariant>

#include "LarkspurKit/Date.h"
#include "LarkspurKit/MacCalls.h"
#include "Orrery/model/ModelLog.h"
#include "Orrery/model/Published.h"
#include "Orrery/runtime/NightlyTimer.h"
#include "Orrery/runtime/WallClock.h"
#include "OrreryCore/model/Calendar.h"
#include "OrreryCore/run/RunPolicy.h"
#include "OrreryCore/run/Schedule.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace larkspur {
class UserDefaults;
}

namespace orrery::hub {

struct ModelFacts;

class Destination;

class Scheduling : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant schedule READ scheduleValue NOTIFY scheduleChanged)
    // A scheduled run waiting (for power); undefined when none waits.
    Q_PROPERTY(QVariant waiting READ waitingValue NOTIFY waitingChanged)
    // The date the timed schedule counts from; undefined when none. A window writes a date,
    // or undefined (or null) for none; anything else is refused.
    Q_PROPERTY(QVariant nightlySince READ nightlySinceValue WRITE writeNightlySince NOTIFY nightlySinceChanged)

public:
    using Date = larkspur::Date;
    using Trigger = RunPolicy::Trigger;
    using Wait = RunPolicy::Wait;

    // What the concern reads of the application.
    struct Needs {
        larkspur::UserDefaults& defaults;
        WallClock clock;
        Calendar calendar;
        std::shared_ptr<NightlyTimer> timer;
        // Turning the timed schedule on also opens the application at login.
        larkspur::MacCalls& desktop;
        // The timed schedule counts from the date of its backup's last complete run.
        const Destination& drive;
        // A window asked for what it may not do: the journal says what and why.
        ModelLog log;
        // The status told of each assignment, for the values derived from this concern.
        StatusField assigned;
    };
    // Restores the schedule and the date it counts from from the stored keys. Nothing is
    // armed until scheduleNext().
    Scheduling(Needs needs, QObject* parent);

    const orrery::Schedule& schedule() const { return schedule_; }
    std::optional<Wait> waiting() const { return waiting_; }
    // The trigger that waits for power, decided again when the power changes.
    std::optional<Trigger> held() const { return held_; }
    const std::optional<Date>& nightlySince() const { return nightlySince_; }
    // Points the rules' facts (ModelFacts.h) at this concern's state.
    void fill(ModelFacts& facts) const;
    // The calendar the slots are counted in.
    const Calendar& calendar() const { return needs_.calendar; }
    // The date now, by the clock the slots are counted on.
    Date now() const { return needs_.clock.now(); }
    // What the timed schedule counts from: the later of the last backup's date and
    // `nightlySince`.
    std::optional<Date> anchor() const;
    // The same for a backup whose last complete run was at `last` (the second drive's).
    std::optional<Date> anchor(std::optional<Date> last) const;
    // The next timed slot from now; none while the timed schedule is off.
    std::optional<Date> nextSlot() const;
    // A timed slot fell due while nobody armed it (the application was not running).
    bool slotMissed() const;

    // Makes `value` the schedule, stores it and re-arms; both schedules off forgets a
    // trigger that waits.
    void change(const orrery::Schedule& value);
    // The same, the timed schedule counting from now.
    void changeFromNow(const orrery::Schedule& value);
    // The same from a window's map; a malformed map is refused (logged, nothing changes):
    // false then.
    Q_INVOKABLE bool changeSchedule(const QVariant& schedule);
    // Turned on, the schedule counts from now, so that an old slot does not fire at once.
    // Either schedule turned on also opens the application at login, since it runs only
    // while the application does, unless it opens then already or waits for the user's
    // approval to; a failure to register is ignored, and turning one off never stops that:
    // the other schedule or the user may want it still.
    Q_INVOKABLE void setNightly(bool on);
    Q_INVOKABLE void setOnConnect(bool on);
    // Another repeat counts from now as well.
    void setRepeat(orrery::Schedule::Repeat repeats);
    // A repeat's name; an unknown one is refused (logged).
    Q_INVOKABLE void setRepeat(const QString& repeats);
    // Sets `nightlySince` and stores it; none removes the key.
    void saveNightlySince(std::optional<Date> date);
    void writeNightlySince(const QVariant& date);

    // `trigger` waits for `wait`.
    void hold(Trigger trigger, Wait wait);
    // No trigger waits.
    void release();
    // Arms the timer at the next slot still to come, or disarms it. A slot due now is not
    // armed: the timer's own firing, and the model's start, take care of it.
    void scheduleNext();

    QVariant scheduleValue() const;
    QVariant waitingValue() const;
    QVariant nightlySinceValue() const;

signals:
    void scheduleChanged();
    void waitingChanged();
    void nightlySinceChanged();
    // The armed slot has come.
    void nightlyFired();

private:
    void setWaiting(std::optional<Wait> wait);
    void openAtLogin();

    Needs needs_;
    orrery::Schedule schedule_;
    std::optional<Wait> waiting_;
    std::optional<Trigger> held_;
    std::optional<Date> nightlySince_;
};

}  // namespace orrery::hub
