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
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return;
    // A missing display is a failure wherever one could be had: only the caller's word
    // that none can exist makes it a skip.
    if (qEnvironmentVariable("LARKSPUR_NO_DISPLAY") == QLatin1String("1")) GTEST_SKIP() << "no display can exist here";
    FAIL() << "no X server: run the X tests under testing/ui/headless.sh --x11";
}

int xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments); }

bool waitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace larkspur::ui::test
