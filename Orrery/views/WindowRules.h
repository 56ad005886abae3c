#pragma once
// The model's rules about its windows on a display: which window is in front, and how tall a
// window may grow.
#include "Orrery/model/DesktopWindows.h"

class QObject;

namespace orrery::views {

// True when the application is active, has a key window, and that window's title is the
// application's name: the main window is in front.
bool mainWindowInFront();

// The largest frame height `window` may take: the available height of its screen, or 900
// when it has no screen (or is no window).
double windowLimit(const QObject* window);

// The model's windows on this display, by the two rules above; nothing is announced.
class DisplayWindows : public DesktopWindows {
public:
    bool inFront() override { return mainWindowInFront(); }
    double limit(const QObject* window) override { return windowLimit(window); }
    void announce(const std::string&) override {}
};

}  // namespace orrery::views
