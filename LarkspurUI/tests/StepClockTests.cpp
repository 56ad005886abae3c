#include "testing/ui/StepClock.h"

#include "QuickScene.h"
#include "TestApplication.h"

#include <QThread>

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

const char* const linearScene = R"(
    import QtQuick
    Item {
        width: 100; height: 100
        property real value: 0
        NumberAnimation on value { objectName: "run"; from: 0; to: 14; duration: 1250; easing.type: Easing.Linear }
    })";

// The linear scene's value at 0 and 80 ms.
void expectLinearStart(larkspur::test::QuickScene& scene, test::StepClock& clock) {
    clock.advance(0);
    EXPECT_EQ(scene.root().property("value").toDouble(), 0);
    clock.advance(80);
    EXPECT_DOUBLE_EQ(scene.root().property("value").toDouble(), 0.896);
}

TEST(StepClock, MovesAnAnimationByExactlyTheStepsGiven) {
    larkspur::test::QuickScene scene(linearScene);
    test::StepClock clock;
    expectLinearStart(scene, clock);
    clock.advance(1170);
    EXPECT_DOUBLE_EQ(scene.root().property("value").toDouble(), 14);
}

// Another animation already runs under Qt's own driver, which last ticked some real time
// ago: none of that time reaches the clock's animations.
TEST(StepClock, StartsItsAnimationsAtItsOwnZeroWhileOthersRunOnRealTime) {
    larkspur::test::QuickScene running(R"(
        import QtQuick
        Item {
            width: 10; height: 10
            property real value: 0
            NumberAnimation on value { from: 0; to: 1; duration: 1000; loops: Animation.Infinite }
        })");
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return running.root().property("value").toDouble() > 0; }));
    QThread::msleep(30);
    larkspur::test::QuickScene scene(linearScene);
    test::StepClock clock;
    expectLinearStart(scene, clock);
}

}  // namespace
}  // namespace larkspur::ui
