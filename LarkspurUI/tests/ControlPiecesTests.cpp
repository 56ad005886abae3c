/*
 * Drives the stepper, key cap, text field, bulk bar and selectable list with real clicks and key
 * presses, and reads the outcome from their QML properties and accessibility interfaces. Scenes
 * that need the keyboard sit in fixtures over an active window; the others are built inside their
 * test. In two of the scenes the root item collects the keys that no item accepted, which shows
 * what a control consumes and what it lets through. Counters and lists on the roots record
 * callbacks, so a test can tell one call from none or two.
 */
#include "LarkspurUI/QtMenuDesk.h"
#include "TestApplication.h"
#include "testing/ui/Screenshot.h"

#include "ActiveScene.h"
#include "QuickScene.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QQmlEngine>
#include <QTest>

#include <limits>

namespace larkspur::ui {
namespace {

using larkspur::test::ActiveScene;
using larkspur::test::QuickScene;
using larkspur::test::accessible;
using larkspur::test::centreOf;
using larkspur::test::click;

// The keys other than modifiers that reach the scene's root, having passed every item that
// had them first.
QVariantList passed(QuickScene& scene) {
    QVariantList keys = scene.root().property("passed").toList();
    // A key click with modifiers also presses the modifier keys themselves, and those would reach
    // the root as noise. Shift, Control, Meta and Alt have neighbouring codes, so one range covers
    // them.
    const auto modifier = [](const QVariant& key) { return key.toInt() >= Qt::Key_Shift && key.toInt() <= Qt::Key_Alt; };
    keys.removeIf(modifier);
    return keys;
}

// The numbers are picked so that a step does not land on the bound: 9 + 3 would be 12, beyond the
// upper limit of 10. Reduced motion is on, and the tests read values right after an action without
// any clock.
const QByteArray stepperScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 300; height: 120
        Kit.reduceMotionOverride: true
        readonly property color accent: Kit.accentTop
        property var passed: []
        property int edits: 0
        Keys.onPressed: event => passed.push(event.key)
        GlassStepper { objectName: "stepper"; x: 10; y: 10; title: "Copies"; value: 9; lower: 0; upper: 10; step: 3
                       onEdited: edits++ }
        GlassStepper { objectName: "typed"; x: 10; y: 60; title: "Width"; value: 40; lower: 0; upper: 100; step: 5
                       typed: true }
    })";

// The members are references into the scene, which the base class has built and activated by the
// time they are set. Their order matters: stepper comes before its parts, and typed before field.
class GlassStepperTest : public ActiveScene {
protected:
    GlassStepperTest() : ActiveScene(stepperScene) {}
    // Read as 64 bits, since one test takes the value up to the largest qint64.
    qint64 value(QQuickItem& item) { return item.property("value").toLongLong(); }

    QQuickItem& stepper = scene.item("stepper");
    QQuickItem& plus = *test::findItem(stepper, "plus");
    QQuickItem& minus = *test::findItem(stepper, "minus");
    QQuickItem& capsule = *test::findItem(stepper, "capsule");
    QQuickItem& typed = scene.item("typed");
    QQuickItem& field = *test::findItem(typed, "field");
};

// Plus goes from 9 to 10 instead of 12 and then is disabled; a further click changes nothing.
TEST_F(GlassStepperTest, PlusStopsAtTheBoundWhereItIsDisabledAndUpIsStillConsumed) {
    click(scene.window(), plus);
    EXPECT_EQ(value(stepper), 10);
    EXPECT_EQ(scene.root().property("edits").toInt(), 1);
    EXPECT_FALSE(plus.isEnabled());
    EXPECT_EQ(test::findItem(plus, "disc")->opacity(), 0.4);
    click(scene.window(), plus);
    EXPECT_EQ(value(stepper), 10);

    capsule.forceActiveFocus();
    // At the bound Up and Right have nothing to change, yet they must not travel on to an outer
    // item, such as a list that would move its cursor.
    key(Qt::Key_Up);
    key(Qt::Key_Right);
    EXPECT_EQ(value(stepper), 10);
    EXPECT_TRUE(passed(scene).isEmpty());
    EXPECT_EQ(scene.root().property("edits").toInt(), 1);  // nothing changed, nothing written
    // Down from the bound by a whole step: 10 - 3 = 7, not back to the 9 it came from.
    key(Qt::Key_Left);
    EXPECT_EQ(value(stepper), 7);
    key(Qt::Key_Home);  // not a stepper key: passes on
    EXPECT_EQ(passed(scene), QVariantList{int(Qt::Key_Home)});
}

TEST_F(GlassStepperTest, AValueOutsideTheRangeShowsUntilMinusLimitsIt) {
    // Set while the upper bound is still 10: the stepper does not limit a value it is given, only
    // those it works out itself.
    stepper.setProperty("value", 120);
    stepper.setProperty("upper", 100);
    stepper.setProperty("step", 5);
    QAccessibleInterface& access = accessible(capsule);
    EXPECT_EQ(access.text(QAccessible::Description), "120");
    EXPECT_FALSE(plus.isEnabled());
    // 120 - 5 = 115 is still above the range, so the result is limited to 100.
    click(scene.window(), minus);
    EXPECT_EQ(value(stepper), 100);
    EXPECT_EQ(access.text(QAccessible::Description), "100");

    // A step wider than the range goes straight to the bound.
    stepper.setProperty("step", 1000);
    // 100 - 1000 = -900, which is limited to the lower bound 0.
    click(scene.window(), minus);
    EXPECT_EQ(value(stepper), 0);
}

TEST_F(GlassStepperTest, IsOneAdjustableElementWithItsTitleAndValueText) {
    QAccessibleInterface& access = accessible(capsule);
    EXPECT_EQ(access.role(), QAccessible::SpinBox);
    EXPECT_EQ(access.text(QAccessible::Name), "Copies");
    // The outer brackets make the engine evaluate the arrow function as an expression and return
    // it as a value that can be set as a property.
    stepper.setProperty("valueText", qmlEngine(&stepper)->evaluate("(value => value + ' copies')").toVariant());
    EXPECT_EQ(access.text(QAccessible::Description), "9 copies");
    // An assistive tool's increase is the same step as the plus button, with the same limit: 9 + 3
    // ends at 10, and the description follows through valueText.
    access.actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(value(stepper), 10);
    EXPECT_EQ(access.text(QAccessible::Description), "10 copies");
    // The step buttons and the text are not elements of their own.
    EXPECT_EQ(access.childCount(), 0);
}

TEST_F(GlassStepperTest, FocusTurnsTheBorderToTheAccent) {
    QQuickItem& border = *test::findItem(stepper, "border");
    const QColor idle = border.property("topColor").value<QColor>();
    capsule.forceActiveFocus();
    const QColor focused = border.property("topColor").value<QColor>();
    EXPECT_NE(focused, idle);
    // The focused border is the accent colour at 70 % opacity. The next check uses rgb(), which
    // leaves the alpha out, so that only the colour itself is compared.
    EXPECT_NEAR(focused.alphaF(), 0.7, 0.01);
    EXPECT_EQ(focused.rgb(), scene.root().property("accent").value<QColor>().rgb());
    // The typed stepper's field focuses it as a whole.
    QQuickItem& typedBorder = *test::findItem(typed, "border");
    field.forceActiveFocus();
    EXPECT_NEAR(typedBorder.property("topColor").value<QColor>().alphaF(), 0.7, 0.01);
}

TEST_F(GlassStepperTest, TypedEntryIsStoredLimitedAndUnreadableEntryChangesNothing) {
    // Wide enough for the three digits of the upper bound 100.
    EXPECT_EQ(field.width(), 35);
    // The cases run one after another on the same stepper, so "abc" and the empty text fall back
    // to the 0 that "-3" left behind. 500 is limited to 100, and -3 to 0.
    const struct {
        const char* entered;
        qint64 stored;
        const char* shown;
    } cases[] = {{"500", 100, "100"}, {"25", 25, "25"}, {"-3", 0, "0"}, {"abc", 0, "0"}, {"", 0, "0"}};
    field.forceActiveFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered);
        field.setProperty("text", c.entered);
        key(Qt::Key_Return);
        EXPECT_EQ(value(typed), c.stored);
        EXPECT_EQ(field.property("text").toString(), c.shown);
    }
    // The width follows the upper bound's digits: five of them take 53, which is 18 more than
    // three. A one-digit bound still gets 35, so the field does not shrink below that.
    typed.setProperty("upper", 10000);
    EXPECT_EQ(field.width(), 53);
    typed.setProperty("upper", 5);
    EXPECT_EQ(field.width(), 35);
}

TEST_F(GlassStepperTest, TypedModeLeavesLeftAndRightToTheFieldButUpAndDownStep) {
    field.forceActiveFocus();
    // The caret starts behind the "40", where Left has room to move it to 1 without the event
    // leaving the field.
    field.setProperty("cursorPosition", 2);
    key(Qt::Key_Left);
    EXPECT_EQ(field.property("cursorPosition").toInt(), 1);
    EXPECT_EQ(value(typed), 40);
    // Stepping from the keyboard must refresh the text being edited too, or Return would store the
    // old number again.
    key(Qt::Key_Up);
    EXPECT_EQ(value(typed), 45);
    EXPECT_EQ(field.property("text").toString(), "45");
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(value(typed), 35);
    EXPECT_TRUE(passed(scene).isEmpty());
}

// The largest value less 2, plus 5, would overflow a signed 64-bit number, so the limit has to
// apply before the sum wraps round. The result must also be exact to the last digit, which a
// double cannot hold at this size.
TEST_F(GlassStepperTest, StepsPastThe64BitRangeStopAtItsEnd) {
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    stepper.setProperty("upper", QVariant::fromValue(most));
    stepper.setProperty("value", QVariant::fromValue(most - 2));
    stepper.setProperty("step", 5);
    capsule.forceActiveFocus();
    key(Qt::Key_Up);
    EXPECT_EQ(value(stepper), most);
    EXPECT_EQ(stepper.property("shownText").toString(), QLocale().toString(most));
}

TEST(KeyCap, IsAtLeastTwentySquareAndGrowsWithItsText) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 200; height: 60
            KeyCap { objectName: "one"; text: "K" }
            KeyCap { objectName: "long"; y: 30; text: "Shift" }
        })");
    QQuickItem& one = scene.item("one");
    EXPECT_EQ(one.width(), 20);
    EXPECT_EQ(one.height(), 20);
    QQuickItem& longCap = scene.item("long");
    QQuickItem& label = *test::findItem(longCap, "label");
    // Makes sure that the text is wide enough to count: with 10 or less, text plus 10 would not
    // exceed the minimum of 20 and the next check would test the minimum instead.
    ASSERT_GT(label.width(), 10);
    EXPECT_EQ(longCap.width(), label.width() + 10);
    QQuickItem& lip = *test::findItem(longCap, "lip");
    EXPECT_EQ(lip.x(), 3);
    // The lip is set in by 3 on both sides and ends flush with the bottom of the cap.
    EXPECT_EQ(lip.width(), longCap.width() - 6);
    EXPECT_EQ(lip.y() + lip.height(), longCap.height());
    EXPECT_EQ(accessible(longCap).text(QAccessible::Name), "Shift");
}

// The field named "bound" shows the two-way pattern: it takes its focus from `wanted` and writes
// each change of focus back to it.
const QByteArray fieldScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 300; height: 140
        property int submits: 0
        property bool wanted: false
        GlassField { objectName: "field"; x: 10; y: 10; width: 240; prompt: "Find"; symbol: "magnifyingglass"
                     onSubmitted: submits++ }
        GlassField { objectName: "bound"; x: 10; y: 50; width: 240; prompt: "Name"; label: "Person's name"
                     focusState: wanted; onFocusStateEdited: focused => wanted = focused }
        GlassField { objectName: "secure"; x: 10; y: 90; width: 240; prompt: "Password"; kind: GlassField.Secure }
    })";

// The references point to the inner text input and the clear button; keys go to the input, while
// text is read from the GlassField around it.
class GlassFieldTest : public ActiveScene {
protected:
    GlassFieldTest() : ActiveScene(fieldScene) {}

    QQuickItem& field = scene.item("field");
    QQuickItem& input = *test::findItem(field, "input");
    QQuickItem& clear = *test::findItem(field, "clear");
};

TEST_F(GlassFieldTest, TheClearButtonShowsWithTheFirstCharacterAndEmptiesTheText) {
    input.forceActiveFocus();
    EXPECT_FALSE(clear.isVisible());
    EXPECT_TRUE(test::findItem(field, "prompt")->isVisible());
    key(Qt::Key_B);
    EXPECT_EQ(field.property("text").toString(), "b");
    ASSERT_TRUE(clear.isVisible());
    // Prompt and clear button swap places: the prompt shows while the text is empty, the button
    // once it is not.
    EXPECT_FALSE(test::findItem(field, "prompt")->isVisible());
    EXPECT_EQ(accessible(clear).text(QAccessible::Name), "Clear shortcut");
    click(scene.window(), clear);
    EXPECT_EQ(field.property("text").toString(), "");
    EXPECT_FALSE(clear.isVisible());
}

TEST_F(GlassFieldTest, ReturnSubmitsOnce) {
    input.forceActiveFocus();
    key(Qt::Key_A);
    key(Qt::Key_Return);
    EXPECT_EQ(scene.root().property("submits").toInt(), 1);
}

// Checks both directions in turn: the caller's property moves the focus, and a focus moved by
// other means changes the property.
TEST_F(GlassFieldTest, AnOuterFocusStateFocusesTheFieldAndFollowsIt) {
    QQuickItem& bound = scene.item("bound");
    QQuickItem& boundInput = *test::findItem(bound, "input");
    QQuickItem& border = *test::findItem(bound, "border");
    EXPECT_EQ(border.property("lineWidth").toDouble(), 1);
    scene.root().setProperty("wanted", true);
    EXPECT_TRUE(boundInput.hasActiveFocus());
    EXPECT_EQ(border.property("lineWidth").toDouble(), 1.5);
    EXPECT_NEAR(border.property("topColor").value<QColor>().alphaF(), 0.8, 0.01);
    // Focus moving elsewhere is written back to the caller's state.
    input.forceActiveFocus();
    EXPECT_FALSE(scene.root().property("wanted").toBool());
    EXPECT_EQ(border.property("lineWidth").toDouble(), 1);
    // This works because the loss of focus was written back. Had `wanted` stayed true, setting it
    // to true again would be no change and would not reach the field.
    scene.root().setProperty("wanted", true);
    EXPECT_TRUE(boundInput.hasActiveFocus());
    scene.root().setProperty("wanted", false);
    EXPECT_FALSE(boundInput.hasActiveFocus());
    // A label is used as the spoken name where there is one, and the prompt otherwise.
    EXPECT_EQ(accessible(boundInput).text(QAccessible::Name), "Person's name");
    EXPECT_EQ(accessible(input).text(QAccessible::Name), "Find");
}

TEST_F(GlassFieldTest, ASecureFieldHidesItsText) {
    QQuickItem& secure = *test::findItem(scene.item("secure"), "input");
    secure.forceActiveFocus();
    key(Qt::Key_X);
    key(Qt::Key_Y);
    // The caller gets the real text; only the input's displayed form is masked.
    EXPECT_EQ(scene.item("secure").property("text").toString(), "xy");
    EXPECT_NE(secure.property("displayText").toString(), "xy");
}

// Two bars share one scene and one `ran` list: the first counts ticks, the second shows a
// selection with five actions. The list keeps growing, so the last check sees the clicks of both
// bars in order.
TEST(BulkBar, UntickIsDisabledAtNoneTickedAndASelectionShowsThreeActions) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 600; height: 100
            property var ran: []
            BulkBar { objectName: "ticks"; width: parent.width; ticked: 0; total: 7; untickAll: () => ran.push("untick") }
            BulkBar {
                objectName: "selection"; y: 40; width: parent.width; selected: 2
                actions: ["Open", "Copy", "Move", "Rename", "Delete"].map(title => ({ title: title, run: () => ran.push(title) }))
            }
        })");
    QQuickItem& ticks = scene.item("ticks");
    QQuickItem& untick = *test::findItem(ticks, "untick");
    EXPECT_GE(ticks.height(), 28);
    EXPECT_TRUE(untick.isVisible());
    EXPECT_FALSE(untick.isEnabled());
    EXPECT_EQ(untick.property("text").toString(), "Untick All");
    EXPECT_FALSE(test::findItem(ticks, "tickAllShown")->isVisible());
    EXPECT_EQ(test::findItem(ticks, "line")->property("text").toString(), "0 of 7 ticked");
    ticks.setProperty("ticked", 1);
    EXPECT_TRUE(untick.isEnabled());
    click(scene.window(), untick);
    EXPECT_EQ(scene.root().property("ran").toStringList(), QStringList{"untick"});

    // Tick All Shown moves the line 4 pt further in.
    QQuickItem& line = *test::findItem(ticks, "line");
    // Measured from the untick button's right edge, so a shift of the whole row would not count as
    // a wider gap.
    const double without = line.x() - (untick.x() + untick.width());
    ticks.setProperty("tickAllShown", qmlEngine(&ticks)->evaluate("(() => {})").toVariant());
    EXPECT_TRUE(test::findItem(ticks, "tickAllShown")->isVisible());
    // The layout places its items at the next frame.
    const auto gap = [&] { return line.x() - (untick.x() + untick.width()); };
    // Waits for the gap to change at all and then checks the exact amount, so a wrong distance is
    // reported with its numbers instead of as a timeout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gap() != without; }));
    EXPECT_EQ(gap(), without + 4);

    QQuickItem& selection = scene.item("selection");
    EXPECT_EQ(test::findItem(selection, "line")->property("text").toString(), "2 selected");
    for (const char* title : {"Open", "Copy", "Move"}) EXPECT_NE(test::findItem(selection, QStringLiteral("action:") + title), nullptr) << title;
    // The bar has items for the first three of its five actions; Rename and Delete must have none,
    // not merely hidden ones.
    for (const char* title : {"Rename", "Delete"}) EXPECT_EQ(test::findItem(selection, QStringLiteral("action:") + title), nullptr) << title;
    EXPECT_FALSE(test::findItem(selection, "untick")->isVisible());
    EXPECT_FALSE(test::findItem(selection, "tickAllShown")->isVisible());
    click(scene.window(), *test::findItem(selection, "action:Move"));
    EXPECT_EQ(scene.root().property("ran").toStringList(), (QStringList{"untick", "Move"}));
}

// Eight rows in four columns: a to d above e to h, so Down from a is e. Row b is the one that
// cannot be ticked. The list's own column count must match the Grid's, because it decides how far
// Up and Down move.
const QByteArray listScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 300; height: 200
        property var passed: []
        property var returns: 0
        property bool listFocus: false
        Keys.onPressed: event => passed.push(event.key)
        ListSelectionModel { id: picks; objectName: "picks"; kind: ListSelectionModel.Ticks
                             rows: ["a", "b", "c", "d", "e", "f", "g", "h"] }
        Grid {
            objectName: "grid"
            columns: 4
            SelectableList.selection: picks
            SelectableList.layout: SelectableList.Grid
            SelectableList.columns: 4
            SelectableList.tickable: row => row !== "b"
            SelectableList.returnAction: () => returns++
            SelectableList.focused: listFocus
            Repeater { model: picks.rows; delegate: Rectangle { width: 20; height: 20 } }
        }
    })";

// The selection model is no visual item, so it is fetched from the root as a plain object, while
// the grid is looked up as an item.
class SelectableListTest : public ActiveScene {
protected:
    SelectableListTest() : ActiveScene(listScene) {}
    QVariant current() { return picks.property("current"); }
    QStringList selected() { return picks.property("selected").toStringList(); }

    QObject& picks = *scene.root().findChild<QObject*>("picks");
    QQuickItem& grid = scene.item("grid");
};

TEST_F(SelectableListTest, KeysMoveTickAndWriteTheSelectionBack) {
    scene.root().setProperty("listFocus", true);
    ASSERT_TRUE(grid.hasActiveFocus());
    EXPECT_EQ(current(), "a");  // the new rows put the cursor on the first
    key(Qt::Key_Down);
    EXPECT_EQ(current(), "e");
    // Control does not stop an arrow key from moving the cursor: Up goes from e back to a.
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(current(), "a");
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (QStringList{"a", "b", "c"}));  // ranges add ticks, tickable or not
    key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(selected().isEmpty());
    // Select all asks the tickable rule row by row, unlike a range, so b stays out and seven of
    // the eight rows are ticked.
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selected(), (QStringList{"a", "c", "d", "e", "f", "g", "h"}));
    // The cursor is still where the second Shift+Right left it, since neither clearing nor
    // selecting all moves it.
    key(Qt::Key_Space);  // the current row is c: unticked
    EXPECT_EQ(selected(), (QStringList{"a", "d", "e", "f", "g", "h"}));
    key(Qt::Key_Return);
    EXPECT_EQ(scene.root().property("returns").toInt(), 1);
    EXPECT_TRUE(passed(scene).isEmpty());

    // Keys the list does not handle pass on.
    key(Qt::Key_Escape);
    key(Qt::Key_Delete);
    EXPECT_EQ(passed(scene), (QVariantList{int(Qt::Key_Escape), int(Qt::Key_Delete)}));
}

TEST_F(SelectableListTest, TheFocusBindingGivesAndTakesTheFocusAndSelectAllReachesTheList) {
    scene.root().setProperty("listFocus", true);
    ASSERT_TRUE(grid.hasActiveFocus());
    // The menu's route to select all, with no key involved: it goes to the item with the focus and
    // must give the same seven rows as Control+A.
    QtMenuDesk::shared().sendToFocus("selectAll");
    EXPECT_EQ(selected(), (QStringList{"a", "c", "d", "e", "f", "g", "h"}));
    scene.root().setProperty("listFocus", false);
    EXPECT_FALSE(grid.hasActiveFocus());
    // With the focus gone the key must not reach the list, so the cursor stays on its first row.
    key(Qt::Key_Down);
    EXPECT_EQ(current(), "a");
}

}  // namespace
}  // namespace larkspur::ui
