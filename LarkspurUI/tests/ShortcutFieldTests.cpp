/*
 * Drives two key-recording fields with mouse clicks and key presses and checks what they report,
 * show and switch off. A click puts a field into recording, and the next accepted key ends it with
 * a change, which the scene collects in a list on its root item for the tests to read back.
 * Recording also suspends GlobalHotKeys::shared(), one object for the whole process, so several
 * tests check that it is released again however recording ends. The last test sets up the field's
 * face alone and looks at its colours, line width and text.
 */
#include "LarkspurUI/GlobalHotKeys.h"
#include "TestApplication.h"
#include "testing/ui/Screenshot.h"

#include "ActiveScene.h"
#include "QuickScene.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QGuiApplication>
#include <QTest>

namespace larkspur::ui {
namespace {

using larkspur::test::centreOf;
using larkspur::test::QuickScene;

// The key codes expected in a change, which are not Qt::Key values: Qt::Key_K is 75, but the field
// reports 40.
constexpr int keyK = 40, keyL = 37, keyBackspace = 51;
// They are combined by or, so Control with Option is 1 | 2 = 3.
constexpr qint64 control = 1, option = 2;  // the stored modifier bits

// The handlers only append to changes and never write to shortcut, so a field keeps its shortcut
// after it reports a change. concat assigns a new array each time. The MouseArea comes first and
// so lies under the fields, where it counts the presses that they let through.
const QByteArray fieldsScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 400; height: 120
        Kit.reduceMotionOverride: true
        property var changes: []
        property int presses: 0
        MouseArea { anchors.fill: parent; onPressed: presses++ }
        ShortcutField { objectName: "first"; x: 10; y: 10; title: "Show"; shortcut: null
                        onChanged: keys => changes = changes.concat([keys]) }
        ShortcutField { objectName: "second"; x: 10; y: 50; title: "Hide"; shortcut: ({ keyCode: 40, modifiers: 1 })
                        onChanged: keys => changes = changes.concat([keys]) }
    })";

// GoogleTest makes a new fixture for each test, so each starts with an empty change list and both
// fields idle. The base class must have loaded the scene before the members below look up their
// items in it.
class ShortcutFieldTest : public larkspur::test::ActiveScene {
protected:
    ShortcutFieldTest() : ActiveScene(fieldsScene) {}
    void click(QQuickItem& item) { larkspur::test::click(scene.window(), item); }
    bool recording(QQuickItem& field) { return field.property("recording").toBool(); }
    QString text(QQuickItem& field) { return test::findItem(field, "text")->property("text").toString(); }
    // A copy made at the time of the call: call it again after further input.
    QVariantList changes() { return scene.root().property("changes").toList(); }

    // Bound once, when the fixture is made. A test that deletes an item must not use its reference
    // afterwards.
    QQuickItem& first = scene.item("first");
    QQuickItem& second = scene.item("second");
};

// Control+K is also what the second field already holds, and the first still accepts it: the field
// itself does not refuse a duplicate.
TEST_F(ShortcutFieldTest, AControlCombinationIsSetAndReleasesTheHotKeys) {
    EXPECT_EQ(first.width(), 128);
    EXPECT_EQ(first.height(), 26);
    EXPECT_EQ(text(first), "Not set");
    EXPECT_EQ(text(second), QString::fromUtf8("⌃K"));
    click(first);
    ASSERT_TRUE(recording(first));
    EXPECT_TRUE(GlobalHotKeys::shared().isSuspended());
    EXPECT_EQ(text(first), "Type the keys");
    key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(recording(first));
    EXPECT_FALSE(GlobalHotKeys::shared().isSuspended());
    // An assertion that stops the test, since the lines below index the first entry.
    ASSERT_EQ(changes().size(), 1);
    EXPECT_EQ(changes()[0].toMap().value("keyCode").toInt(), keyK);
    EXPECT_EQ(changes()[0].toMap().value("modifiers").toLongLong(), control);
}

// A refused key neither ends recording nor makes a change; it only swaps the visible prompt. The
// single change at the end therefore comes from the last combination alone.
TEST_F(ShortcutFieldTest, APlainLetterIsRefusedUntilAModifierComes) {
    click(first);
    key(Qt::Key_A);
    EXPECT_TRUE(recording(first));
    EXPECT_EQ(text(first), "Add Control, Option or Command");
    // Assistive technologies still hear the recording text.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&first)->text(QAccessible::Description), "Type the keys");
    // Shift does not count as one of the modifiers that the prompt asks for, so recording goes on.
    key(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_TRUE(recording(first));
    key(Qt::Key_L, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_FALSE(recording(first));
    ASSERT_EQ(changes().size(), 1);
    EXPECT_EQ(changes()[0].toMap().value("keyCode").toInt(), keyL);
    EXPECT_EQ(changes()[0].toMap().value("modifiers").toLongLong(), control | option);
}

TEST_F(ShortcutFieldTest, EscapeCancelsDeleteClearsAndFKeysNeedNoModifier) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Lets a key without a modifier be recorded. Escape still cancels and Backspace still
        // clears with it on, as the last two rows show.
        bool allowAny;
        int changes;          // how many changes it makes (0 or 1)
        // Rows with no change never get as far as comparing this.
        QVariant keyCode;     // of the change; null to clear
    } cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, false, 0, {}},
        {Qt::Key_Delete, Qt::NoModifier, false, 1, QVariant()},
        {Qt::Key_Backspace, Qt::NoModifier, false, 1, QVariant()},
        {Qt::Key_Backspace, Qt::ControlModifier, false, 1, keyBackspace},
        {Qt::Key_F5, Qt::NoModifier, false, 1, 96},
        {Qt::Key_A, Qt::NoModifier, true, 1, 0},
        {Qt::Key_Escape, Qt::NoModifier, true, 0, {}},
        {Qt::Key_Backspace, Qt::NoModifier, true, 1, QVariant()},
    };
    // All rows share one field, so the list and allowAny are set anew for each. Recording must be
    // off at the end of a row, or the next row's click would stop it instead of starting it.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << QKeySequence(c.key | c.modifiers).toString().toStdString() << " allowAny " << c.allowAny);
        scene.root().setProperty("changes", QVariantList());
        first.setProperty("allowAny", c.allowAny);
        click(first);
        key(c.key, c.modifiers);
        EXPECT_FALSE(recording(first));
        ASSERT_EQ(changes().size(), c.changes);
        if (c.changes == 0) continue;
        const QVariant change = changes()[0];
        // Null is told apart from zero here: A has the key code 0, and a QVariant holding 0 is not
        // null, so that row compares the code.
        if (c.keyCode.isNull())
            EXPECT_TRUE(change.isNull());
        else
            EXPECT_EQ(change.toMap().value("keyCode"), c.keyCode);
    }
}

// The click on the second field does two things: it ends the first one's recording and starts its
// own. The hot keys must still be suspended after that handover.
TEST_F(ShortcutFieldTest, OneFieldRecordsAtATimeAndClicksElsewhereStopIt) {
    click(first);
    click(second);
    EXPECT_FALSE(recording(first));
    EXPECT_TRUE(recording(second));
    EXPECT_TRUE(GlobalHotKeys::shared().isSuspended());
    // A click on the field itself stops it without a change.
    click(second);
    EXPECT_FALSE(recording(second));
    EXPECT_FALSE(GlobalHotKeys::shared().isSuspended());

    click(first);
    // Counted from here, so that only the press below matters.
    const int presses = scene.root().property("presses").toInt();
    // The first field is 128 wide from x = 10 and so ends at 138; this point lies well clear of
    // it, over the MouseArea.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    EXPECT_FALSE(recording(first));
    EXPECT_EQ(scene.root().property("presses").toInt(), presses + 1);  // the click went on
    EXPECT_TRUE(changes().isEmpty());
}

// Goes through four ways of losing the keys while recording: another active window, an inactive
// application, a hidden field and a deleted one.
TEST_F(ShortcutFieldTest, LosingTheFocusOrTheScreenStopsIt) {
    click(first);
    QQuickWindow other;
    other.resize(50, 50);
    other.show();
    other.requestActivate();
    // Activation arrives through the event loop, so the field cannot have lost the focus before
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(recording(first));
    EXPECT_FALSE(GlobalHotKeys::shared().isSuspended());

    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
    click(first);
    // Only the signal is sent and no other window is activated, which tests this path apart from
    // the one above.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);  // another application came forward
    EXPECT_FALSE(recording(first));

    click(second);
    second.setVisible(false);
    EXPECT_FALSE(recording(second));
    click(first);
    // Without this check the last expectation could pass with recording never begun.
    ASSERT_TRUE(GlobalHotKeys::shared().isSuspended());
    // The item's destructor takes it out of its parent, so the scene does not delete it a second
    // time.
    delete &first;
    EXPECT_FALSE(GlobalHotKeys::shared().isSuspended());
}

TEST_F(ShortcutFieldTest, TheClearButtonShowsOnHoverWithAShortcutWhenIdle) {
    QQuickItem& clearOfFirst = *test::findItem(first, "clear");
    QQuickItem& clearOfSecond = *test::findItem(second, "clear");
    // An idle button that is not hovered stays visible with a lower opacity, so isVisible() alone
    // would not tell whether it is drawn.
    const auto drawn = [](QQuickItem& clear) { return clear.isVisible() && clear.opacity() == 1; };
    QTest::mouseMove(&scene.window(), centreOf(second));
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn(clearOfSecond); }));
    QTest::mouseMove(&scene.window(), centreOf(first));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !drawn(clearOfSecond); }));
    EXPECT_FALSE(clearOfFirst.isVisible());  // no shortcut: nothing to clear
    // Not drawn, the clear button is still there for assistive technologies.
    EXPECT_TRUE(clearOfSecond.isVisible());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&clearOfSecond)->text(QAccessible::Name), "Clear shortcut");

    QTest::mouseMove(&scene.window(), centreOf(second));
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn(clearOfSecond); }));
    click(clearOfSecond);  // asks the owner to clear; this one keeps its shortcut
    ASSERT_EQ(changes().size(), 1);
    EXPECT_TRUE(changes()[0].isNull());
    // The button lies inside the field, yet its click must not start recording as a click on the
    // field does.
    EXPECT_FALSE(recording(second));
    click(second);  // recording: nothing to clear
    // Here the button is really invisible, unlike the idle one without hover, which is only not
    // drawn.
    EXPECT_FALSE(clearOfSecond.isVisible());
    click(second);
    EXPECT_TRUE(drawn(clearOfSecond));
}

// Three faces cover the order of precedence: a clash colours border and text, recording wins over
// a clash for the border, and showsRecording changes the text without the look of recording.
TEST(ShortcutFieldLook, ClashesTakeTheDangerColourAndRecordingTheAccent) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 300; height: 120
            readonly property color accent: Kit.accentTop
            readonly property color danger: Kit.ink.danger
            ShortcutFieldFace { objectName: "clashing"; keyText: "K"; clashes: true }
            ShortcutFieldFace { objectName: "recording"; y: 30; keyText: "K"; clashes: true; recording: true
                                recordingText: "Type the keys" }
            ShortcutFieldFace { objectName: "shown"; y: 60; keyText: "K"; showsRecording: true
                                recordingText: "Type the keys" }
        })");
    const auto border = [&](const char* name) { return test::findItem(scene.item(name), "border"); };
    const QColor danger = scene.root().property("danger").value<QColor>();
    const QColor accent = scene.root().property("accent").value<QColor>();
    EXPECT_EQ(border("clashing")->property("lineWidth").toDouble(), 1.5);
    // rgb() leaves out the alpha, so a translucent border still matches its base colour; the
    // accent's alpha of 0.9 is checked by itself below.
    EXPECT_EQ(border("clashing")->property("topColor").value<QColor>().rgb(), danger.rgb());
    EXPECT_EQ(test::findItem(scene.item("clashing"), "text")->property("color").value<QColor>(), danger);
    EXPECT_EQ(border("recording")->property("topColor").value<QColor>().rgb(), accent.rgb());
    EXPECT_NEAR(border("recording")->property("topColor").value<QColor>().alphaF(), 0.9, 0.01);
    // Showing the recording text keeps the idle capsule.
    EXPECT_EQ(test::findItem(scene.item("shown"), "text")->property("text").toString(), "Type the keys");
    EXPECT_EQ(border("shown")->property("lineWidth").toDouble(), 1);
}

}  // namespace
}  // namespace larkspur::ui
