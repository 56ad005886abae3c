#pragma once
// How the model reaches the desktop's windows: whether the main window is in front, how tall
// a window may grow on its screen, and what is announced to the screen reader.
#include <string>

class QObject;

namespace orrery {

class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;

    virtual bool inFront() = 0;
    // The largest frame height `window` (a QWindow, or none) may take: the available height
    // of its screen, 900 when it has no screen.
    virtual double limit(const QObject* window) = 0;
    virtual void announce(const std::string& text) = 0;
};

}  // namespace orrery
