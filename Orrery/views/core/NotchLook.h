#pragma once
// What the notch views draw from the controller's NotchView, decided without a display: the
// shape's corners, the ring's sweep, the percents beside the notch, the moment's mark and
// the card's buttons.
#include "Orrery/views/core/NotchController.h"
#include "OrreryCore/texts/NotchPlanRules.h"

#include <optional>
#include <string>

namespace orrery::views::NotchLook {

// The black shape's corner radii: the bottom ones round off the wings (10) or the larger
// presentations (20); the top ones are square where the shape continues a notch, and round
// like the bottom ones for the pill that floats below the top bar.
struct Corners {
    double top = 0;
    double bottom = 0;
    friend bool operator==(const Corners&, const Corners&) = default;
};
Corners corners(NotchMode mode, const larkspur::Size& notch);

// How much of the ring's circle the arc covers: the share within 0.03 and 1, so that
// nothing done yet still shows a short arc at the top. A share that is not a number counts
// as nothing done.
double ringSweep(double share);

// The right wing's text: the live state's whole percent, none for still.
std::optional<std::string> livePercent(const NotchPlan::Live& live);

// The start moment's percent beside the notch: the share done rounded to a whole percent,
// only for a start moment with a share.
std::optional<std::string> startPercent(NotchPlan::Moment moment, const std::optional<double>& share);

// The moment's mark: the application's glyph, the drawn check, or the warning triangle
// (a stop, and a finished check that found something to look at).
enum class Mark { glyph, check, warning };
Mark mark(NotchPlan::Moment moment, bool look);

// The pause button's spoken name: "Resume Backup" when it resumes, else "Pause backup".
std::string pauseName(const std::string& title);

}  // namespace orrery::views::NotchLook
