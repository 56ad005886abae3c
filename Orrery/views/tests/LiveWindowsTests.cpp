// The main window on a display (Qt's offscreen platform here), and the rules the model asks
// of its windows.
#include "Orrery/views/LiveWindows.h"
#include "Orrery/views/WindowRules.h"

#include "LarkspurUI/KitImports.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "OrreryCore/texts/Words.h"
#include "testing/RecordingLog.h"
#include "testing/ui/Screenshot.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// Drives the real main window through opening, closing and showing again, then checks the rules
// for being in front and for height. The fixture prepares an application, a log recorder and a QML
// engine with the kit's imports; the first two tests build their own LiveWindows on that engine.
// The plugin imports stand outside every namespace because they name global symbols of statically
// linked QML modules.
Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

namespace orrery::views::test {
namespace {

class LiveWindowsTest : public ::testing::Test {
protected:
    LiveWindowsTest() { larkspur::ui::addKitImports(engine); }

    // Members are built in this order, so the application exists before the engine and before any
    // window a test makes.
    QGuiApplication& application = viewsApplication();
    orrery::test::RecordingLog log;
    QQmlEngine engine;
};

TEST_F(LiveWindowsTest, OneMainWindowTitledWithTheApplicationsNameOpensClosesAndOpensAgain) {
    LiveWindows windows(engine, larkspur::Log("org.example.orrery", "window"));
    int closed = 0;
    windows.lastClosed = [&] { ++closed; };
    EXPECT_FALSE(windows.hasMain());
    EXPECT_FALSE(windows.anyVisible());
    EXPECT_EQ(windows.window(), nullptr);

    windows.open();
    ASSERT_NE(windows.window(), nullptr);
    // The reference is held across closeAll: the later address comparison relies on closing hiding
    // the window, not destroying it.
    QQuickWindow& window = *windows.window();
    EXPECT_EQ(window.title().toStdString(), Words::appName());
    EXPECT_EQ(window.size(), QSize(900, 640));
    EXPECT_EQ(window.minimumSize(), QSize(640, 460));
    EXPECT_TRUE(windows.hasMain());
    EXPECT_TRUE(windows.anyVisible());
    // The views' main window fills it, drawn on the kit's backdrop: no failure was logged.
    EXPECT_NE(larkspur::ui::test::findItem(*window.contentItem(), QStringLiteral("backdrop")), nullptr);
    // A lower level passes; one error entry, such as from content that failed to load, fails the
    // test.
    for (const auto& entry : log.entries()) EXPECT_NE(entry.level, larkspur::Log::Level::error) << entry.message;

    windows.closeAll();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(windows.hasMain());
    EXPECT_FALSE(windows.anyVisible());
    windows.closeAll();
    EXPECT_EQ(closed, 1) << "closing nothing is no last close";

    windows.open();
    EXPECT_EQ(windows.window(), &window) << "the one window is shown again";
    EXPECT_TRUE(windows.anyVisible());
    windows.closeAll();
    EXPECT_EQ(closed, 2);
}

TEST_F(LiveWindowsTest, TheMainWindowIsInFrontOnlyWhileItIsTheActiveApplicationsKeyWindow) {
    LiveWindows windows(engine, larkspur::Log("org.example.orrery", "window"));
    EXPECT_FALSE(mainWindowInFront()) << "no window";
    windows.open();
    windows.front();
    // Activation arrives through the event loop, so both conditions are awaited before the rule is
    // read once.
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == windows.window(); }));
    ASSERT_TRUE(spinUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    EXPECT_TRUE(mainWindowInFront());

    // Another window of the application in front: not the main window.
    QQuickWindow other;
    // This window belongs to the same application, so it is the change of focus that turns the
    // answer to false.
    other.setTitle(QStringLiteral("Settings"));
    other.show();
    other.requestActivate();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == &other; }));
    EXPECT_FALSE(mainWindowInFront());
    windows.closeAll();
}

TEST_F(LiveWindowsTest, AWindowMayGrowToItsScreensAvailableHeightAndToNineHundredWithoutOne) {
    QQuickWindow window;
    window.show();
    ASSERT_NE(window.screen(), nullptr);
    // The screen's height replaces 900 instead of being capped by it: 1040 available points give
    // 1040.
    EXPECT_EQ(windowLimit(&window), window.screen()->availableGeometry().height());
    EXPECT_EQ(windowLimit(nullptr), 900.0);
    QObject notAWindow;
    // The rule accepts any QObject, and one that is no window gets the same 900 as null.
    EXPECT_EQ(windowLimit(&notAWindow), 900.0);
}

}  // namespace
}  // namespace orrery::views::test
