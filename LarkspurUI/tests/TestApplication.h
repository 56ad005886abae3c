#pragma once
// The one Qt application object of the test program, on Qt's offscreen platform so that
// the tests need no display. Made on first use; it lives until the program ends.
#include <QApplication>

#include <functional>

namespace larkspur::test {

QApplication& testApplication();

// Runs the event loop until `done` holds or about ten seconds have passed; returns `done()`.
bool processEventsUntil(const std::function<bool()>& done);

}  // namespace larkspur::test
