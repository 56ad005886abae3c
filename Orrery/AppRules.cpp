/*
 * Stateless rules for closing, quitting and showing windows, decided from the caller's facts
 * alone; a quit that lastWindowClosed puts off while busy is decided again by quitsWhenWorkEnds.
 */
#include "Orrery/AppRules.h"

namespace orrery::AppRules {

bool scheduleOn(const Schedule& schedule) { return schedule.isOn(); }

bool closesAtLaunch(const Launch& launch) {
    if (!launch.trayAvailable) return false;
    if (!launch.defaultLaunch && !launch.atLogin) return true;
    // Only a default or login launch gets here: a default one outside login stays open, whatever
    // the schedule.
    return launch.atLogin && launch.scheduleOn;
}

LastWindow lastWindowClosed(bool busy, bool scheduleOn) {
    return LastWindow{.quit = !busy && !scheduleOn, .quitWhenRunEnds = busy && !scheduleOn};
}

bool quitsWhenWorkEnds(const WorkEnded& facts) {
    return facts.quitWhenRunEnds && !facts.scheduleOn && !facts.busy && !facts.mainWindowVisible;
}

bool reopenShows(bool hasVisibleWindows) { return !hasVisibleWindows; }

Show showMainWindow(bool hasMainWindow, bool canOpen) {
    if (hasMainWindow) return Show::front;
    return canOpen ? Show::open : Show::activate;
}

}  // namespace orrery::AppRules
