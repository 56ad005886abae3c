/*
 * Drives a permission monitor through its QML face, once with a clock moved by hand and a Text
 * bound to `granted`, once with the live timer on the event loop. In both tests the check is a
 * lambda over a local flag, so flipping the flag plays the part of a changed permission. The
 * monitor learns of it when it next looks, not when the flag changes.
 */
#include "LarkspurUI/QmlPermissionMonitor.h"

#include "LarkspurUI/core/tests/ManualMonitorSystem.h"
#include "QuickScene.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace larkspur::ui {
namespace {

TEST(QmlPermissionMonitor, ATextBoundToGrantedFollowsTheCheck) {
    test::ManualMonitorSystem system;
    bool grantedNow = false;
    QmlPermissionMonitor monitor(Permission::photos(), [&] { return grantedNow; }, nullptr, system.system());
    QSignalSpy landed(&monitor, &QmlPermissionMonitor::landed);
    QSignalSpy lost(&monitor, &QmlPermissionMonitor::lost);

    larkspur::test::QuickScene scene(R"(
        import QtQuick
        Item {
            width: 100; height: 20
            property QtObject monitor
            Text { objectName: "label"; text: monitor && monitor.granted ? "Turned on" : "Waiting" }
        })");
    // `monitor` is null while the scene loads, which is why the binding tests it before reading
    // `granted`.
    scene.root().setProperty("monitor", QVariant::fromValue<QObject*>(&monitor));
    QQuickItem& label = scene.item("label");
    EXPECT_EQ(label.property("text").toString(), "Waiting");

    grantedNow = true;
    EXPECT_EQ(label.property("text").toString(), "Waiting");  // nothing looks before the tick
    system.advance(PermissionMonitor::pollInterval);
    EXPECT_EQ(label.property("text").toString(), "Turned on");
    EXPECT_EQ(landed.count(), 1);

    grantedNow = false;
    // A loss is looked for after a notification and its shorter path, `notificationDelay`, not
    // after another poll interval.
    system.notify();
    system.advance(PermissionMonitor::notificationDelay);
    EXPECT_EQ(label.property("text").toString(), "Waiting");
    EXPECT_EQ(lost.count(), 1);
}

TEST(QmlPermissionMonitor, TheLiveTimerPollsOnTheEventLoop) {
    larkspur::test::testApplication();
    bool grantedNow = false;
    QmlPermissionMonitor monitor(Permission::photos(), [&] { return grantedNow; });
    grantedNow = true;
    EXPECT_TRUE(larkspur::test::processEventsUntil([&] { return monitor.granted(); }));
    // Once granted, the polling has to stop.
    EXPECT_FALSE(monitor.monitor().polling());
}

}  // namespace
}  // namespace larkspur::ui
