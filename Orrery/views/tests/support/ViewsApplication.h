#pragma once
// The one Qt application object of a views test program: a QApplication (the tray item's
// menu is a widget) on the platform the harness chose (Qt's offscreen platform unless one
// is set), made on first use and kept until the program ends.
#include <QGuiApplication>

#include <functional>

namespace orrery::views::test {

QGuiApplication& viewsApplication();

// Runs the event loop until `done` holds or about ten seconds have passed; returns `done()`.
bool spinUntil(const std::function<bool()>& done);

}  // namespace orrery::views::test
