/*
 * Checks the rule that decides whether a trigger starts a backup now or has to wait, and for what
 * reason. The decision is handed the current time, the last run, the power state and the calendar,
 * so fixed values make each row repeatable.
 */
#include "OrreryCore/run/RunPolicy.h"
#include "OrreryCore/tests/WallClock.h"

#include <gtest/gtest.h>

using namespace orrery;
using namespace orrery::RunPolicy;
using larkspur::utc;

namespace orrery::RunPolicy {
// Sits in the namespace of Answer because GoogleTest looks the printer up through the argument's
// type. A failed comparison then shows the case name, and for a wait the reason as a number.
static void PrintTo(const Answer& answer, std::ostream* out) {
    *out << answer.caseName();
    if (auto reason = answer.waitReason()) *out << "(" << static_cast<int>(*reason) << ")";
}
}  // namespace orrery::RunPolicy

namespace {

const Calendar calendar{.timeZone = "UTC"};
// Ten in the morning, eight hours past the default schedule hour of 2, with the calendar in UTC so
// the machine's own zone plays no part.
const Date now = utc(2026, 6, 10, 10, 0);
// A daily 02:00 schedule last run yesterday at 03:00 is due (today's 02:00 has passed);
// one last run today at 03:00 is not.
const Date dueLast = utc(2026, 6, 9, 3, 0);
const Date servedLast = utc(2026, 6, 10, 3, 0);

const Power mains{};
const Power battery{.battery = true};
const Power lowPower{.lowPower = true};
const Power both{.battery = true, .lowPower = true};

Schedule schedule(bool onConnect, bool nightly, int64_t hour = 2) {
    return Schedule{.onConnect = onConnect, .nightly = nightly, .hour = hour, .repeats = Schedule::Repeat::daily};
}

// The rows also fix which reason wins when several apply. A manual start ignores schedule and
// power. Otherwise a schedule that is off or not due is reported before the power state, and power
// saving before battery. A timed schedule that is not due gives notYet to its own trigger but off
// to a connected drive.
TEST(RunPolicy, Decide) {
    struct Row {
        const char* name;
        Trigger trigger;
        Schedule schedule;
        std::optional<Date> last;
        Power power;
        Answer expected;
    };
    const Row rows[] = {
        {"manual with nothing on, on battery in power saving", Trigger::manual, schedule(false, false), servedLast,
         both, Answer::run()},
        {"manual not due", Trigger::manual, schedule(true, true), servedLast, lowPower, Answer::run()},
        {"connected, nothing on", Trigger::connected, schedule(false, false), std::nullopt, mains,
         Answer::wait(Wait::off)},
        {"connected, on connect", Trigger::connected, schedule(true, false), servedLast, mains, Answer::run()},
        {"connected, on connect, battery", Trigger::connected, schedule(true, false), servedLast, battery,
         Answer::wait(Wait::battery)},
        {"connected, on connect, power saving on battery", Trigger::connected, schedule(true, false), servedLast,
         both, Answer::wait(Wait::lowPower)},
        {"connected while the timed schedule is due", Trigger::connected, schedule(false, true), dueLast, mains,
         Answer::run()},
        {"connected while due, on battery", Trigger::connected, schedule(false, true), dueLast, battery,
         Answer::wait(Wait::battery)},
        {"connected, timed schedule not due", Trigger::connected, schedule(false, true), servedLast, mains,
         Answer::wait(Wait::off)},
        {"timed activity with the timed schedule off", Trigger::nightly, schedule(true, false), std::nullopt, mains,
         Answer::wait(Wait::off)},
        {"timed activity, not due", Trigger::nightly, schedule(false, true), servedLast, mains,
         Answer::wait(Wait::notYet)},
        {"timed activity, not due, battery", Trigger::nightly, schedule(false, true), servedLast, battery,
         Answer::wait(Wait::notYet)},
        {"timed activity, due", Trigger::nightly, schedule(false, true), dueLast, mains, Answer::run()},
        {"timed activity, never run", Trigger::nightly, schedule(false, true), std::nullopt, mains, Answer::run()},
        {"timed activity, due, power saving", Trigger::nightly, schedule(false, true), dueLast, lowPower,
         Answer::wait(Wait::lowPower)},
        {"timed activity, due, battery", Trigger::nightly, schedule(false, true), dueLast, battery,
         Answer::wait(Wait::battery)},
        {"timed activity, hour 24 never falls due", Trigger::nightly, schedule(false, true, 24), std::nullopt, mains,
         Answer::wait(Wait::notYet)},
    };
    // The row's name is added to the message, since the line number is the same for all of them.
    for (const Row& row : rows)
        EXPECT_EQ(decide(row.trigger, row.schedule, row.last, now, row.power, calendar), row.expected) << row.name;
}

// Running has no wait reason at all, which is why the reason is optional.
TEST(RunPolicy, AnswerCases) {
    EXPECT_EQ(Answer::run().caseName(), "run");
    EXPECT_TRUE(Answer::run().runs());
    EXPECT_EQ(Answer::run().waitReason(), std::nullopt);
    EXPECT_EQ(Answer::wait(Wait::battery).caseName(), "wait");
    EXPECT_FALSE(Answer::wait(Wait::battery).runs());
    EXPECT_EQ(Answer::wait(Wait::battery).waitReason(), Wait::battery);
}

}  // namespace
