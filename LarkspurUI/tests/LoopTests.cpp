/*
 * Runs looping animations on a stepped clock and checks that they move at their set speed, stop
 * when hidden or told to stand still, and start over from the beginning. A scene is built from QML
 * text, the clock is moved by exact milliseconds, and the tests read properties of named inner
 * items. The scene is made before the clock, and steps of no time come first, so that a loop's
 * start lies at a known moment.
 */
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include "QuickScene.h"

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;

const QByteArray dashScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 200; height: 40
        FlowDashes {
            objectName: "dashes"
            anchors.fill: parent
            lineWidth: 2
            cyclesPerSecond: 0.8
        }
    })";

class FlowDashesTest : public testing::Test {
protected:
    // The pattern's offset in points, as the stroke draws it.
    double offset() {
        auto* line = scene.root().findChild<QObject*>(QStringLiteral("line"));
        // Qt measures a dash offset in stroke widths, so the lineWidth of 2 in the scene turns it
        // into points.
        return line->property("dashOffset").toDouble() * 2;
    }
    bool attached() { return scene.item("host").property("attached").toBool(); }
    void settle() {
        clock.advance(0);
        clock.advance(0);
    }

    QuickScene scene{dashScene};
    test::StepClock clock;
    // Taken from the scene, so it must stay declared below it: members are initialised in the
    // order of their declaration.
    QQuickItem& dashes = scene.item("dashes");
};

TEST_F(FlowDashesTest, MoveByOnePeriodPerCycle) {
    settle();
    ASSERT_TRUE(attached());
    EXPECT_NEAR(offset(), 0, 1e-9);
    // At 0.8 cycles a second a period is 1250 ms, so 625 ms moves the 14 point pattern by half.
    clock.advance(625);
    EXPECT_NEAR(offset(), -7, 1e-6);
    clock.advance(675);  // 1.3 s: one period and 0.05 s
    EXPECT_NEAR(offset(), -14 * 0.05 / 1.25, 1e-6);
}

TEST_F(FlowDashesTest, ANewSpeedRestartsThemAndTheSameSpeedDoesNot) {
    settle();
    clock.advance(400);
    dashes.setProperty("cyclesPerSecond", 0.8);
    // 400 and 100 ms together give -5.6 points; a restart at the assignment above would give
    // -1.12.
    clock.advance(100);
    EXPECT_NEAR(offset(), -14 * 0.5 / 1.25, 1e-6);

    dashes.setProperty("cyclesPerSecond", 1.6);
    settle();
    EXPECT_NEAR(offset(), 0, 1e-9);
    clock.advance(312);
    EXPECT_NEAR(offset(), -14 * 0.312 / 0.625, 1e-6);
}

TEST_F(FlowDashesTest, ASpeedOfZeroStandsStill) {
    dashes.setProperty("cyclesPerSecond", 0);
    settle();
    clock.advance(500);
    EXPECT_FALSE(attached());
    EXPECT_EQ(offset(), 0);
}

TEST_F(FlowDashesTest, AHiddenWindowStopsThemAndShowingItRestartsThemFromTheStart) {
    settle();
    clock.advance(300);
    scene.window().hide();
    settle();
    EXPECT_FALSE(attached());
    EXPECT_EQ(offset(), 0);  // the still drawing

    scene.window().show();
    settle();
    EXPECT_TRUE(attached());
    EXPECT_NEAR(offset(), 0, 1e-9);
    clock.advance(625);
    EXPECT_NEAR(offset(), -7, 1e-6);
}

TEST_F(FlowDashesTest, HidingThemOrWhatHoldsThemStopsThemAndShowingThemRestartsThem) {
    settle();
    ASSERT_TRUE(attached());
    // Visibility passes from parent to child in Qt Quick, so hiding the root must act like hiding
    // the dashes. Each pass leaves them visible again for the next.
    for (QQuickItem* hidden : {&dashes, &scene.root()}) {
        hidden->setVisible(false);
        settle();
        EXPECT_FALSE(attached());
        EXPECT_EQ(offset(), 0);
        hidden->setVisible(true);
        settle();
        EXPECT_TRUE(attached());
        clock.advance(625);
        EXPECT_NEAR(offset(), -7, 1e-6);
    }
}

TEST(PulseDot, BreathesButStaysOpaqueUnderReducedMotion) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 100; height: 40
            PulseDot { objectName: "live"; x: 10; y: 10; size: 10 }
            Item {
                Kit.reduceMotionOverride: true
                PulseDot { objectName: "still"; x: 50; y: 10; size: 10 }
            }
        })");
    test::StepClock clock;
    clock.advance(0);
    clock.advance(450);
    const auto discOpacity = [&](const char* dot) {
        return test::findItem(scene.item(dot), QStringLiteral("disc"))->opacity();
    };
    EXPECT_LT(discOpacity("live"), 0.9);
    EXPECT_EQ(discOpacity("still"), 1);
}

}  // namespace
}  // namespace larkspur::ui
