/*
 * Makes the tests' single Qt application on first request and runs its event loop until a
 * condition holds or a deadline passes.
 */
#include "Orrery/views/tests/support/ViewsApplication.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <cstdlib>

namespace orrery::views::test {

QGuiApplication& viewsApplication() {
    static QGuiApplication* application = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps references to argc and argv, so they must outlive this lambda.
        static int argc = 1;
        static char name[] = "OrreryViewsTests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *application;
}

bool spinUntil(const std::function<bool()>& done) {
    viewsApplication();
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so that a condition met by the last events still counts.
    return done();
}

}  // namespace orrery::views::test

// Fontconfig keeps a cache it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
