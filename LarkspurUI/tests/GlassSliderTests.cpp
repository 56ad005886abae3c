/*
 * Drives the slider and the step dots in live scenes and reads the outcome back as properties,
 * geometry and accessible text. Each test loads its own scene, so a value written in one never
 * reaches the next. In the slider scene the outer item holds the value, while the inner item named
 * "control" has the focus and answers accessibility queries. The item around them counts the keys
 * that the slider lets through. The step dot test moves its clock by hand so that it can look at a
 * change before it has settled.
 */
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include "QuickScene.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;

// A 216 wide control (a 200 long run for the knob) over 0...10 by 3, inside an item that
// counts the keys that reach it.
const QByteArray sliderScene = R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 260; height: 60
            property int passed: 0
            Keys.onPressed: passed++
            GlassSlider {
                objectName: "slider"
                x: 20; y: 20; width: 216
                title: "Size"; valueText: "Size " + value
                lower: 0; upper: 10; step: 3; value: 9
            }
        })";

// An arrow adds or takes off one step, rounds to the nearest multiple of 3 and only then applies
// the bounds. The order matters: 9 + 3 = 12 is lowered to 10 and stays there, whereas rounding
// last would turn that 10 back into 9.
TEST(GlassSlider, ArrowsStepThroughTheRuleAndAreConsumedOtherKeysPassOn) {
    QuickScene scene(sliderScene);
    QQuickItem& slider = scene.item("slider");
    QQuickItem& control = scene.item("control");
    control.forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(control.hasActiveFocus());

    const auto value = [&] { return slider.property("value").toDouble(); };
    QTest::keyClick(&scene.window(), Qt::Key_Right);
    EXPECT_EQ(value(), 10);  // 12, lowered to the upper bound
    QTest::keyClick(&scene.window(), Qt::Key_Left);
    EXPECT_EQ(value(), 6);  // 7 is nearest to 6
    slider.setProperty("value", 0);
    QTest::keyClick(&scene.window(), Qt::Key_Left);
    EXPECT_EQ(value(), 0);
    // The last Left could not move the value below 0, yet it was consumed like the others, so a
    // key pressed at a bound does not leak to the parent.
    EXPECT_EQ(scene.root().property("passed").toInt(), 0);

    // Up is not one of the slider's keys. Its arrival at the parent also shows that the count of 0
    // above did not come from a counter that never runs.
    QTest::keyClick(&scene.window(), Qt::Key_Up);
    EXPECT_EQ(scene.root().property("passed").toInt(), 1);
}

TEST(GlassSlider, IsOneAccessibleSliderWhoseActionsStep) {
    QuickScene scene(sliderScene);
    QQuickItem& slider = scene.item("slider");
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&scene.item("control"));
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Slider);
    EXPECT_EQ(access->text(QAccessible::Name), "Size");
    EXPECT_EQ(access->text(QAccessible::Description), "Size 9");
    EXPECT_EQ(access->childCount(), 0);

    QAccessibleActionInterface* actions = access->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(slider.property("value").toDouble(), 6);
    // From 6 the two increases give 9 and then 12 lowered to 10, the same result as with the arrow
    // keys.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(slider.property("value").toDouble(), 10);
}

TEST(GlassSlider, ADragWritesFromItsFirstPressAndMovesTheKnob) {
    QuickScene scene(sliderScene);
    QQuickItem& slider = scene.item("slider");
    QQuickItem& control = scene.item("control");
    // The knob is 216 - 200 = 16 wide, so its centre runs from x 8 to x 208. A press at x 108
    // therefore means (108 - 8) / 200 x 10 = 5.
    const auto at = [&](double x) { return control.mapToScene(QPointF(x, 10)).toPoint(); };

    QTest::mousePress(&scene.window(), Qt::LeftButton, Qt::NoModifier, at(108));  // the middle: 5
    // 5 is 1 away from 6 and 2 away from 3. This is read before any move or release, so the press
    // alone has to write.
    EXPECT_EQ(slider.property("value").toDouble(), 6);
    EXPECT_TRUE(control.hasActiveFocus());
    QTest::mouseMove(&scene.window(), at(208));  // the end: 10
    // 10 is no multiple of 3 and 9 is the nearest one, so a drag to the very end stops at 9 where
    // the Right key reaches 10.
    EXPECT_EQ(slider.property("value").toDouble(), 9);
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, Qt::NoModifier, at(208));

    // The knob at 200 x 9 / 10, the fill to its centre.
    EXPECT_DOUBLE_EQ(scene.item("knob").x(), 180);
    // 180 for the knob's left edge plus 8, half its width.
    EXPECT_DOUBLE_EQ(scene.item("fill").width(), 188);
}

TEST(GlassSlider, AStepOfZeroWritesNothingAndANarrowControlKeepsTheKnobAtItsStart) {
    QuickScene scene(sliderScene);
    QQuickItem& slider = scene.item("slider");
    slider.setProperty("step", 0);
    QQuickItem& control = scene.item("control");
    control.forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Right);
    // With the step still at 3 this click would have written 0, as (20 - 8) / 200 x 10 = 0.6, so a
    // value that stays at 9 shows that the click wrote nothing.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, control.mapToScene(QPointF(20, 10)).toPoint());
    EXPECT_EQ(slider.property("value").toDouble(), 9);
    EXPECT_EQ(scene.root().property("passed").toInt(), 0);  // still the slider's key

    // 10 - 16 would leave a run of -6 and put the knob at -6 x 9 / 10 = -5.4, outside the control.
    slider.setWidth(10);
    EXPECT_EQ(scene.item("knob").x(), 0);
}

TEST(StepDots, AChangeOfStepSpringsUnlessMotionIsReducedAndIsSpoken) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 200; height: 60
            StepDots { objectName: "moving"; x: 10; y: 10; count: 4; current: 0 }
            StepDots { objectName: "still"; x: 10; y: 30; count: 4; current: 0; Kit.reduceMotionOverride: true }
        })");
    test::StepClock clock;
    QQuickItem& moving = scene.item("moving");
    QQuickItem& still = scene.item("still");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&moving)->text(QAccessible::Name), "Step 1 of 4");

    moving.setProperty("current", 1);
    still.setProperty("current", 1);
    clock.advance(0);
    clock.advance(80);
    // The pill grows into the second dot; the reduced row has already changed.
    const double growing = test::findItem(moving, "dot:1")->width();
    // A row that jumped would already measure 22 and one that had not started would still measure
    // 7, so both bounds are strict.
    EXPECT_GT(growing, 7);
    EXPECT_LT(growing, 22);
    EXPECT_EQ(test::findItem(still, "dot:1")->width(), 22);
    EXPECT_EQ(test::findItem(still, "dot:0")->width(), 7);
    clock.advance(2000);
    EXPECT_EQ(test::findItem(moving, "dot:1")->width(), 22);
    // The third dot follows the widths before it: 7 + 22 and two gaps of 6 make 41.
    EXPECT_EQ(test::findItem(moving, "dot:2")->x(), 41);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&moving)->text(QAccessible::Name), "Step 2 of 4");
}

}  // namespace
}  // namespace larkspur::ui
