/*
 * Computes when a nightly slot runs: a slot 100 s past gives interval 900, so its start is now
 * itself.
 */
#include "Orrery/runtime/NightlyWindow.h"

#include <algorithm>

namespace orrery::NightlyWindow {

double interval(larkspur::Date at, larkspur::Date now) {
    return std::max(tolerance, at.sinceReference - now.sinceReference + tolerance);
}

larkspur::Date start(larkspur::Date at, larkspur::Date now) { return now.adding(interval(at, now) - tolerance); }

}  // namespace orrery::NightlyWindow
