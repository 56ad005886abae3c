/*
 * Checks the rules that turn the state of a backup run into what a small status display shows. One
 * rule picks the moment, if any, that an event calls for, another picks the live state from phase,
 * share done and the waiting and paused flags, and a third turns that live state into a whole
 * percentage. The tests are tables of inputs and expected results, and none depends on state left
 * by another.
 */
#include "OrreryCore/texts/NotchPlanRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orrery;
using namespace orrery::NotchPlan;

namespace orrery::NotchPlan {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of Live.
// Without it, a failed comparison could not show the case and its fraction.
static void PrintTo(const Live& live, std::ostream* out) {
    *out << live.caseName();
    if (auto fraction = live.fraction()) *out << "(" << *fraction << ")";
}
}  // namespace orrery::NotchPlan

namespace {

using Phase = RunProgress::Phase;

// Quiet silences endings, failures and checks, but not the start of a nightly or connected run. A
// manual start, and a stop by the user or by ejecting, give no moment even when loud.
TEST(NotchPlan, Moment) {
    constexpr auto none = std::nullopt;
    struct Row {
        NotchPlan::Event event;
        std::optional<Moment> loud;   // quiet false
        std::optional<Moment> quiet;  // quiet true
    };
    const Row rows[] = {
        {NotchPlan::Event::started(Origin::manual), none, none},
        {NotchPlan::Event::started(Origin::nightly), Moment::start, Moment::start},
        {NotchPlan::Event::started(Origin::connected), Moment::start, Moment::start},
        {NotchPlan::Event::stopped(StopReason::user()), none, none},
        {NotchPlan::Event::stopped(StopReason::ejected()), none, none},
        {NotchPlan::Event::stopped(StopReason::notEnoughRoom(2, 1)), Moment::stopped, none},
        {NotchPlan::Event::stopped(StopReason::failed("x")), Moment::stopped, none},
        {NotchPlan::Event::stopped(StopReason::driveFull()), Moment::stopped, none},
        {NotchPlan::Event::stopped(StopReason::driveLeft()), Moment::stopped, none},
        {NotchPlan::Event::stopped(StopReason::offline()), Moment::stopped, none},
        {NotchPlan::Event::stopped(StopReason::catalogDamaged()), Moment::stopped, none},
        {NotchPlan::Event::finished(), Moment::finished, none},
        {NotchPlan::Event::checkDone(), Moment::checked, none},
        {NotchPlan::Event::networkWait(), none, none},
        {NotchPlan::Event::connected(), none, none},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(moment(row.event, false, true), row.loud) << row.event.caseName();
        EXPECT_EQ(moment(row.event, true, true), row.quiet) << row.event.caseName();
        // With the last argument false there is no moment for any row, whatever the quiet flag
        // says.
        EXPECT_EQ(moment(row.event, false, false), none) << row.event.caseName();
        EXPECT_EQ(moment(row.event, true, false), none) << row.event.caseName();
    }
}

// Rounds down, but with a small tolerance: 0.29 * 100 is just under 29 in a double and must still
// give 29. So 0.9999999999 counts as 100, while 0.999999 stays at 99, and -0.005 goes down to -1.
// Values that are not finite give nothing, and huge ones stop at the int64_t limits, because
// converting them directly would be undefined.
TEST(NotchPlan, Percent) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Row {
        Live live;
        std::optional<int64_t> expected;
    };
    const Row rows[] = {
        {Live::share(0.29), 29},
        {Live::share(0.58), 58},
        {Live::share(0.9999999999), 100},
        {Live::share(0.999999), 99},
        {Live::paused(0), 0},
        {Live::waiting(0.5), 50},
        {Live::share(1.5), 150},
        {Live::share(-0.005), -1},
        {Live::still(), std::nullopt},
        {Live::share(std::nan("")), std::nullopt},
        {Live::share(inf), std::nullopt},
        {Live::waiting(-inf), std::nullopt},
        {Live::share(1e300), std::numeric_limits<int64_t>::max()},
        {Live::share(-1e300), std::numeric_limits<int64_t>::min()},
    };
    for (const Row& row : rows) EXPECT_EQ(percent(row.live), row.expected) << ::testing::PrintToString(row.live);
}

// Paused wins over waiting, but only while copying: without a phase the paused flag is ignored and
// 0.4 stays a plain share. Looking and finishing are still whatever the flags and value are, and
// so is copying without a value.
TEST(NotchPlan, Live) {
    struct Row {
        std::optional<Phase> phase;
        std::optional<double> value;
        bool waiting;
        bool paused;
        Live expected;
    };
    const Row rows[] = {
        {Phase::copying, 0.4, true, true, Live::paused(0.4)},
        {Phase::copying, 0.4, true, false, Live::waiting(0.4)},
        {Phase::copying, 0.4, false, false, Live::share(0.4)},
        {std::nullopt, 0.4, false, true, Live::share(0.4)},
        {std::nullopt, 0.4, true, false, Live::waiting(0.4)},
        {Phase::looking, 0.4, true, true, Live::still()},
        {Phase::finishing, 0.4, false, false, Live::still()},
        {Phase::copying, std::nullopt, true, true, Live::still()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(live(row.phase, row.value, row.waiting, row.paused), row.expected)
            << (row.phase ? static_cast<int>(*row.phase) : -1) << " waiting " << row.waiting << " paused "
            << row.paused;
}

}  // namespace
