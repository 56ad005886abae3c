// The X tests' main: the tests run inside a QGuiApplication on Qt's xcb platform when an X
// server is reachable; without one they fail (or skip, under LARKSPUR_NO_DISPLAY=1).
#include "X11Harness.h"
#include "testing/ui/StepClock.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    larkspur::ui::test::freshStartPerTest();
    std::unique_ptr<QGuiApplication> app;
    if (larkspur::ui::test::xServerReachable()) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        app = std::make_unique<QGuiApplication>(argc, argv);
        // A test that closes its last window must not quit the program for the next one.
        app->setQuitOnLastWindowClosed(false);
    }
    return RUN_ALL_TESTS();
}

// Fontconfig keeps a cache it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
