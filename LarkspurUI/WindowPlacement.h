#pragma once
// Whether a window can set its own position on the desktop. On Wayland it cannot: the
// compositor puts every new top-level window where it likes and ignores the position the
// window asks for. So a window that must stand at a given place (the tray panel under the
// pointer, the notch panel at the top of the screen, a selection overlay on each screen)
// either takes another form there or stays off. Main thread only.
#include <QGuiApplication>
#include <QStringView>

namespace larkspur::ui {

// For the platform of that name, as QGuiApplication::platformName() gives it.
inline bool windowsPlaceThemselves(QStringView platform) { return !platform.startsWith(u"wayland"); }

// For the application's platform.
inline bool windowsPlaceThemselves() { return windowsPlaceThemselves(QGuiApplication::platformName()); }

}  // namespace larkspur::ui
