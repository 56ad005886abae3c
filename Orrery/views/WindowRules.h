#pragma once
// The model's rules about its windows on a display: which window is in front, and how tall a
// window may grow.
class QObject;

namespace orrery::views {

// True when the application is active, has a key window, and that window's title is the
// application's name: the main window is in front.
bool mainWindowInFront();

// The largest frame height `window` may take: the available height of its screen, or 900
// when it has no screen (or is no window).
double windowLimit(const QObject* window);

}  // namespace orrery::views
