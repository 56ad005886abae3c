/*
 * Two steps lead to what the panel shows: live() picks a state from the run's phase and flags, and
 * percent() turns that state's share into a whole number. Separately, moment() decides whether an
 * event is worth a short display. The case names come from tables indexed by the variants'
 * positions.
 */
#include "OrreryCore/texts/NotchPlanRules.h"

#include <array>
#include <cmath>
#include <limits>
#include <type_traits>

namespace orrery::NotchPlan {

namespace {

// In the order of Event::Case, since caseName looks up by index: CheckDone is alternative 3,
// "checkDone".
constexpr std::array<std::string_view, 6> eventCases = {"started",   "stopped",     "finished",
                                                        "checkDone", "networkWait", "connected"};
constexpr std::array<std::string_view, 4> liveCases = {"share", "waiting", "paused", "still"};

// Stop moments are shown only for stops the user did not cause.
bool userCaused(const StopReason& reason) {
    return reason.is<StopReason::User>() || reason.is<StopReason::Ejected>();
}

// The largest whole number not above `value`, held inside int64_t.
int64_t floorClamped(double value) {
    // The largest int64_t has no exact double, so the upper test is >=; -2^63 has one and
    // converts, so the lower test is a strict <.
    constexpr double top = 0x1p63;  // the first double past the largest int64_t
    if (value >= top) return std::numeric_limits<int64_t>::max();
    if (value < -top) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(std::floor(value));
}

}  // namespace

std::string_view Event::caseName() const { return eventCases[value.index()]; }

std::string_view Live::caseName() const { return liveCases[value.index()]; }

std::optional<double> Live::fraction() const {
    return std::visit(
        [](const auto& state) -> std::optional<double> {
            // Still has no fraction member; if constexpr keeps the other branch from being
            // compiled for it.
            if constexpr (std::is_same_v<std::decay_t<decltype(state)>, Still>) return std::nullopt;
            else return state.fraction;
        },
        value);
}

std::optional<Moment> moment(const Event& event, bool quiet, bool enabled) {
    if (!enabled) return std::nullopt;
    // Decided before `quiet` is looked at, so a run not started by hand gets its moment even then.
    if (const auto* started = std::get_if<Event::Started>(&event.value))
        return started->origin == Origin::manual ? std::nullopt : std::optional(Moment::start);
    if (quiet) return std::nullopt;
    if (const auto* stopped = std::get_if<Event::Stopped>(&event.value))
        return userCaused(stopped->reason) ? std::nullopt : std::optional(Moment::stopped);
    if (std::holds_alternative<Event::Finished>(event.value)) return Moment::finished;
    if (std::holds_alternative<Event::CheckDone>(event.value)) return Moment::checked;
    return std::nullopt;
}

std::optional<int64_t> percent(const Live& live) {
    const std::optional<double> fraction = live.fraction();
    if (!fraction || !std::isfinite(*fraction)) return std::nullopt;
    // 0.29 * 100 comes out just below 29 in binary floating point; the small addend lifts it over
    // before the floor.
    return floorClamped(*fraction * 100 + 0.000001);
}

// The order of the tests sets the precedence: copying at 0.4, both paused and waiting, gives
// paused(0.4).
Live live(std::optional<RunProgress::Phase> phase, std::optional<double> value, bool waiting, bool paused) {
    if (!value) return Live::still();
    if (phase == RunProgress::Phase::looking || phase == RunProgress::Phase::finishing) return Live::still();
    if (phase == RunProgress::Phase::copying && paused) return Live::paused(*value);
    if (waiting) return Live::waiting(*value);
    return Live::share(*value);
}

}  // namespace orrery::NotchPlan
