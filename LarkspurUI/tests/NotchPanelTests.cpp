/*
 * Checks the notch panel's window behaviour, its hover reports and the geometry it is placed by.
 * The fixture builds a small QML item that counts taps and hands it over to a panel, and the tests
 * then drive the panel's window with synthetic mouse events and read the callbacks or the tap
 * count. Each panel must be exposed before input is sent to it. The last two tests need no panel:
 * they check which platforms let windows place themselves, and how the notch geometry maps to
 * screen coordinates.
 */
#include "LarkspurUI/KitImports.h"
#include "LarkspurUI/MenuBarPanel.h"
#include "LarkspurUI/NotchPanel.h"
#include "LarkspurUI/NotchScreens.h"
#include "LarkspurUI/WindowPlacement.h"

#include "TestApplication.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

using larkspur::test::processEventsUntil;

class NotchPanelTest : public testing::Test {
protected:
    // Returns a new item owned by the caller. On a QML error it records a test failure and returns
    // an empty item instead, so callers can move the result into a panel without a null check.
    std::unique_ptr<QQuickItem> content() {
        QQmlComponent component(&engine_);
        component.setData(R"(
            import QtQuick
            Rectangle {
                color: "black"
                radius: 16
                property int taps: 0
                TapHandler { onTapped: parent.taps += 1 }
            })",
                          QUrl(QStringLiteral("qrc:/test/NotchContent.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        if (item == nullptr) ADD_FAILURE() << component.errorString().toStdString();
        return std::unique_ptr<QQuickItem>(item != nullptr ? item : new QQuickItem);
    }

    // Declared before the engine because members are built in order and the engine needs the
    // application. As a fixture member, the engine also outlives the panels local to each test.
    QApplication& application_ = larkspur::test::testApplication();
    QQmlEngine engine_;
};

TEST_F(NotchPanelTest, NeverTakesTheFocusAndAClickReachesItsContent) {
    QQuickWindow focused;
    focused.resize(300, 200);
    focused.show();
    focused.requestActivate();
    ASSERT_TRUE(processEventsUntil([&] { return QGuiApplication::focusWindow() == &focused; }));

    auto made = content();
    // Ownership moves into the panel on the next line, so the pointer used to read `taps` has to
    // be taken first.
    QQuickItem* hosted = made.get();
    NotchPanel panel(std::move(made), 4, true);
    panel.show(QRect(500, 0, 340, 64));
    ASSERT_TRUE(processEventsUntil([&] { return panel.window().isExposed(); }));
    EXPECT_EQ(panel.window().geometry(), QRect(500, 0, 340, 64));
    EXPECT_TRUE(panel.window().flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Window coordinates, not screen ones: (170, 32) is the middle of the 340 x 64 panel.
    QTest::mouseClick(&panel.window(), Qt::LeftButton, {}, QPoint(170, 32));
    EXPECT_TRUE(processEventsUntil([&] { return hosted->property("taps").toInt() == 1; }));
    // Checked after the click, since a click is what would normally activate a window.
    EXPECT_EQ(QGuiApplication::focusWindow(), &focused);
}

TEST_F(NotchPanelTest, TheContainerReportsEnteringMovingAndLeavingOnce) {
    NotchPanel panel(content(), 5, false);
    std::vector<bool> hovers;
    std::vector<QPointF> moves;
    panel.container().onHover = [&](bool inside) { hovers.push_back(inside); };
    panel.container().onMove = [&](QPointF point) { moves.push_back(point); };
    panel.show(QRect(500, 0, 340, 64));
    ASSERT_TRUE(processEventsUntil([&] { return panel.window().isExposed(); }));

    QTest::mouseMove(&panel.window(), QPoint(100, 10));
    QTest::mouseMove(&panel.window(), QPoint(120, 14));
    EXPECT_TRUE(panel.container().inside());
    QTest::mouseMove(&panel.window(), QPoint(400, 200));  // well outside the window
    EXPECT_FALSE(panel.container().inside());
    // Two moves inside give a single entry, so hover is reported on a change and not per move.
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
    // Positions from the bottom left: y = 64 - 14.
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), QPointF(120, 50));
}

TEST_F(NotchPanelTest, AfterAHoverResetTheNextEntryIsReportedAfresh) {
    NotchPanel panel(content(), 5, false);
    std::vector<bool> hovers;
    panel.container().onHover = [&](bool inside) { hovers.push_back(inside); };
    panel.show(QRect(500, 0, 340, 64));
    ASSERT_TRUE(processEventsUntil([&] { return panel.window().isExposed(); }));

    QTest::mouseMove(&panel.window(), QPoint(100, 10));
    panel.container().resetHover();
    EXPECT_FALSE(panel.container().inside());
    QTest::mouseMove(&panel.window(), QPoint(400, 200));  // no longer inside: nothing to report
    QTest::mouseMove(&panel.window(), QPoint(100, 10));
    // Without the reset this would be true, false, true. The reset forgets the entry silently, so
    // the move out reports nothing and the next move in counts as new.
    EXPECT_EQ(hovers, (std::vector<bool>{true, true}));
}

TEST(WindowPlacement, OnWaylandNoWindowPlacesItselfSoThePanelsStayOff) {
    for (const auto& [platform, places] : {std::pair{"wayland", false}, std::pair{"wayland-egl", false},
                                           std::pair{"xcb", true}, std::pair{"offscreen", true}})
        EXPECT_EQ(windowsPlaceThemselves(QString::fromLatin1(platform)), places) << platform;
    larkspur::test::testApplication();
    EXPECT_TRUE(NotchPanel::available());
    EXPECT_TRUE(MenuBarPanel::placesItself());
}

TEST(NotchScreens, TheDesktopHasTheStandInAtThePrimaryScreensTop) {
    larkspur::test::testApplication();
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const NotchGeometry geometry = NotchScreens::current();
    EXPECT_FALSE(geometry.hasNotch);
    EXPECT_EQ(NotchScreens::toScreen(geometry.screen), primary->geometry());
    EXPECT_EQ(geometry.notch.width, 24);
    // The height is what the desktop reserves at the top: 28 with a 28-pixel top bar, 0 when
    // nothing is reserved there.
    EXPECT_EQ(geometry.notch.height, primary->availableGeometry().top() - primary->geometry().top());
    // A 340 x 64 panel hangs from the top edge, centred.
    const QRect frame = NotchScreens::toScreen(geometry.frame(340, 64));
    EXPECT_EQ(frame.top(), primary->geometry().top());
    EXPECT_EQ(frame.size(), QSize(340, 64));
    // Both sides are twice the centre's x, which avoids halving integers. On a screen 1920 wide
    // starting at 0, left is 790 and 2 * 790 + 340 = 1920.
    EXPECT_EQ(2 * frame.left() + 340, 2 * primary->geometry().left() + primary->geometry().width());
}

}  // namespace
}  // namespace larkspur::ui
