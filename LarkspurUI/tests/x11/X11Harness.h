#pragma once
// What the X tests share: whether an X server is there (the tests fail without one, and
// skip only where LARKSPUR_NO_DISPLAY=1 says none can exist), their fixture, xdotool, and
// a bounded wait on the event loop.
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace larkspur::ui::test {

// Whether the DISPLAY's X server accepts a connection.
bool xServerReachable();

// Fails every test when the program runs without an X server; skips it instead under
// LARKSPUR_NO_DISPLAY=1.
class X11Test : public testing::Test {
protected:
    void SetUp() override;
};

// Runs xdotool with `arguments` and waits for it; returns its exit status (-1 when it
// cannot run).
int xdotool(const QStringList& arguments);

// Runs the event loop until `done` holds or about ten seconds have passed; returns `done()`.
bool waitUntil(const std::function<bool()>& done);

}  // namespace larkspur::ui::test
