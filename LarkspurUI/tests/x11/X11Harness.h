#pragma once
// What the X tests share: whether an X server is there (the tests skip without one), the
// fixture that skips, xdotool, and a bounded wait on the event loop.
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace larkspur::ui::test {

// Whether the DISPLAY's X server accepts a connection.
bool xServerReachable();

// Skips every test when the program runs without an X server.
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
