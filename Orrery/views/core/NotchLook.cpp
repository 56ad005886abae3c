/*
 * Turns the mode, notch size, live state and moment into radii, an arc share, texts and a mark,
 * through functions that keep no state and need no order of calls.
 */
#include "Orrery/views/core/NotchLook.h"

#include "LarkspurKit/Formatting.h"
#include "OrreryCore/texts/WordsKey.h"

#include <algorithm>
#include <cmath>

namespace orrery::views::NotchLook {

Corners corners(NotchMode mode, const larkspur::Size& notch) {
    const double bottom = mode == NotchMode::live ? 10 : 20;
    const bool notched = notch.width != 0 || notch.height != 0;
    return {.top = notched ? 0 : bottom, .bottom = bottom};
}

double ringSweep(double share) {
    // std::min and std::max would both hand a NaN first argument back, so it is replaced before
    // the clamp.
    if (std::isnan(share)) share = 0;
    return std::max(std::min(share, 1.0), 0.03);
}

std::optional<std::string> livePercent(const NotchPlan::Live& live) {
    const auto whole = NotchPlan::percent(live);
    if (!whole) return std::nullopt;
    return larkspur::Formatting::percent(*whole);
}

std::optional<std::string> startPercent(NotchPlan::Moment moment, const std::optional<double>& share) {
    // lround has no defined result for infinity or NaN, so those give no text; a share of 0.426
    // gives 43.
    if (moment != NotchPlan::Moment::start || !share || !std::isfinite(*share)) return std::nullopt;
    return larkspur::Formatting::percent(static_cast<int64_t>(std::lround(*share * 100)));
}

Mark mark(NotchPlan::Moment moment, bool look) {
    switch (moment) {
        case NotchPlan::Moment::start: return Mark::glyph;
        case NotchPlan::Moment::finished: return Mark::check;
        case NotchPlan::Moment::checked: return look ? Mark::warning : Mark::check;
        case NotchPlan::Moment::stopped: return Mark::warning;
    }
    return Mark::check;
}

std::string pauseName(const std::string& title) {
    // The match is on the button's text itself, so any title other than the resume text gets the
    // pause name.
    return title == Words::key::progressResume() ? Words::key::menuResume() : Words::key::notchPause();
}

}  // namespace orrery::views::NotchLook
