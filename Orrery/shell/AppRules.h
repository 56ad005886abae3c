#pragma once
// The application's decisions about its main window and about quitting, over the facts the
// delegate reads: whether the window opened at launch closes again, whether closing the
// last window quits, whether the end of the work quits, what a reopen and a request to
// show the main window do.
#include "OrreryCore/run/Schedule.h"

namespace orrery::AppRules {

// The on-connect or the timed schedule is on.
bool scheduleOn(const Schedule& schedule);

struct Launch {
    bool defaultLaunch = true;  // started by the user, not in the background
    bool atLogin = false;       // started by the login item
    bool scheduleOn = false;
    // A tray item can bring the application back once its window has closed. Many desktops
    // have no tray: there a closed window would leave the application out of reach.
    bool trayAvailable = false;
};
// The main window opened at launch closes itself again, only while a tray is available: a
// launch neither by default nor at login, or a login launch while a schedule is on.
bool closesAtLaunch(const Launch& launch);

struct LastWindow {
    bool quit = false;             // the application quits now
    bool quitWhenRunEnds = false;  // it quits once the running work has ended
    bool operator==(const LastWindow&) const = default;
};
// The last window closed: with a schedule on the application stays; while work runs (a
// backup, its files run, a chained run about to start, a check) it stays and, without a
// schedule, quits when the work ends; else it quits.
LastWindow lastWindowClosed(bool busy, bool scheduleOn);

struct WorkEnded {
    bool quitWhenRunEnds = false;
    bool scheduleOn = false;
    bool busy = false;  // other work still goes: a files run, a chained run about to start
    bool mainWindowVisible = false;
};
// The work ended: the application quits when the user asked for that by closing the last
// window, unless a schedule is on, other work still goes or a main window is shown again.
bool quitsWhenWorkEnds(const WorkEnded& facts);

// A reopen shows the main window only when no window is visible.
bool reopenShows(bool hasVisibleWindows);

enum class Show {
    front,    // bring the existing main window to the front
    open,     // open a new main window
    activate  // neither can be done: only activate the application
};
Show showMainWindow(bool hasMainWindow, bool canOpen);

}  // namespace orrery::AppRules
