#include "testing/ui/StepClock.h"

#include "QuickScene.h"

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

TEST(StepClock, MovesAnAnimationByExactlyTheStepsGiven) {
    larkspur::test::QuickScene scene(R"(
        import QtQuick
        Item {
            width: 100; height: 100
            property real value: 0
            NumberAnimation on value { objectName: "run"; from: 0; to: 14; duration: 1250; easing.type: Easing.Linear }
        })");
    test::StepClock clock;
    clock.advance(0);
    EXPECT_EQ(scene.root().property("value").toDouble(), 0);
    clock.advance(80);
    EXPECT_DOUBLE_EQ(scene.root().property("value").toDouble(), 0.896);
    clock.advance(1170);
    EXPECT_DOUBLE_EQ(scene.root().property("value").toDouble(), 14);
}

}  // namespace
}  // namespace larkspur::ui
