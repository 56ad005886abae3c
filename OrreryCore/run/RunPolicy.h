#pragma once
// Whether a trigger starts a backup now, waits for power, or does nothing.
#include "LarkspurKit/Date.h"
#include "OrreryCore/model/Calendar.h"
#include "OrreryCore/run/Power.h"
#include "OrreryCore/run/Schedule.h"

#include <optional>
#include <string_view>
#include <variant>

namespace orrery::RunPolicy {

using larkspur::Date;

// What asks for a run.
enum class Trigger {
    manual,     // the user asked
    connected,  // the backup drive connected
    nightly,    // the timed activity fired
};

// Why a scheduled run does not start now.
enum class Wait {
    off,       // the schedule asks for no run: nothing to do
    notYet,    // the timed schedule is on but not due
    battery,   // wait for mains power
    lowPower,  // wait until the power-saving mode ends
};

struct Answer {
    // Do not run now, for the reason given.
    struct WaitFor {
        Wait reason = Wait::off;
        friend bool operator==(const WaitFor&, const WaitFor&) = default;
    };
    // Run now.
    struct Run { friend bool operator==(const Run&, const Run&) = default; };
    using Case = std::variant<WaitFor, Run>;

    Case value;

    static Answer wait(Wait reason) { return {WaitFor{reason}}; }
    static Answer run() { return {Run{}}; }

    bool runs() const { return std::holds_alternative<Run>(value); }
    // The reason to wait; none when the answer is to run.
    std::optional<Wait> waitReason() const;
    // "wait" or "run".
    std::string_view caseName() const;

    friend bool operator==(const Answer&, const Answer&) = default;
};

// A manual start always runs. A drive that connects runs when the on-connect schedule is
// on or the timed schedule is due; the timed activity runs when the timed schedule is
// due. A scheduled run then waits while the power-saving mode is on, and before that
// while on battery.
Answer decide(Trigger trigger, const Schedule& schedule, std::optional<Date> last, Date now, const Power& power,
              const Calendar& calendar);

}  // namespace orrery::RunPolicy
