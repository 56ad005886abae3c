#include "TestApplication.h"

#include "testing/ui/StepClock.h"

#include <QDeadlineTimer>

#include <cstdlib>

namespace larkspur::test {
namespace {

// Every test starts with the process's animation timer stopped, as in a program of its own.
const bool freshStart = (ui::test::freshStartPerTest(), true);

}  // namespace

QApplication& testApplication() {
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // As headless.sh sets them: every animation on the GUI thread, drawn in software.
        ::setenv("QSG_RENDER_LOOP", "basic", 0);
        ::setenv("QT_QUICK_BACKEND", "software", 0);
        static int argc = 1;
        static char name[] = "LarkspurUITests";
        static char* argv[] = {name, nullptr};
        auto* app = new QApplication(argc, argv);
        // A test that closes its last window must not quit the program: the quit would
        // end whatever event loop runs next, a later test's dialog among them.
        app->setQuitOnLastWindowClosed(false);
        return app;
    }();
    return *app;
}

bool processEventsUntil(const std::function<bool()>& done) {
    testApplication();
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

}  // namespace larkspur::test

// Fontconfig, which Qt's widgets load, keeps a cache it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
