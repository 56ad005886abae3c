#include "X11Harness.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>

#include <xcb/xcb.h>

namespace larkspur::ui::test {

bool xServerReachable() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return reachable;
}

void X11Test::SetUp() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "no X server: Xvfb did not start";
}

int xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments); }

bool waitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace larkspur::ui::test
