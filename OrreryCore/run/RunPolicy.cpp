/*
 * Decides whether a triggered backup runs now or waits, and for what reason: the schedule is
 * weighed first, then power, and a manual trigger skips both.
 */
#include "OrreryCore/run/RunPolicy.h"

namespace orrery::RunPolicy {

std::optional<Wait> Answer::waitReason() const {
    if (const auto* waiting = std::get_if<WaitFor>(&value)) return waiting->reason;
    return std::nullopt;
}

std::string_view Answer::caseName() const { return runs() ? "run" : "wait"; }

Answer decide(Trigger trigger, const Schedule& schedule, std::optional<Date> last, Date now, const Power& power,
              const Calendar& calendar) {
    if (trigger == Trigger::manual) return Answer::run();
    bool due = schedule.isDue(last, now, calendar);
    // Either onConnect or a due backup is enough to pass on to the power checks; off is the answer
    // only when both are lacking.
    if (trigger == Trigger::connected && !schedule.onConnect && !due) return Answer::wait(Wait::off);
    if (trigger == Trigger::nightly && !due) return Answer::wait(schedule.nightly ? Wait::notYet : Wait::off);
    // Power saving is asked first: on battery with power saving on, the wait is for it.
    if (power.lowPower) return Answer::wait(Wait::lowPower);
    if (power.battery) return Answer::wait(Wait::battery);
    return Answer::run();
}

}  // namespace orrery::RunPolicy
