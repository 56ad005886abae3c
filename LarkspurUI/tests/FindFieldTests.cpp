/*
 * Drives the search field and the empty-result block in a QML scene with key presses, clicks and
 * posted find requests. The key tests share a scene with one field tied to a list and caller-owned
 * state and one field that has neither, so the rules can be checked both ways. Keys that no item
 * accepts bubble up to the root, whose `passed` list shows them. The focus tests then check which
 * window's find request a field follows.
 */
#include "LarkspurUI/FindNotification.h"
#include "testing/ui/Screenshot.h"

#include "ActiveScene.h"
#include "QuickScene.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QTest>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;
using larkspur::test::click;

// Keyboard focus is read from the item named `input` inside a field, not from the field itself, so
// a field used here must contain an item of that name.
class FieldScene : public larkspur::test::ActiveScene {
protected:
    using ActiveScene::ActiveScene;
    QQuickItem& inputOf(QQuickItem& field) { return *test::findItem(field, "input"); }
    bool hasFocus(QQuickItem& field) { return inputOf(field).hasActiveFocus(); }
    QVariantList passed() { return scene.root().property("passed").toList(); }
};

// "listed" hands the focus to a list and its focus and text are the caller's; "alone" has
// neither.
class FindFieldKeys : public FieldScene {
protected:
    // `query` and `wanted` play the caller's state: the field reads them through bindings and
    // reports edits through its signals, whose handlers write them back. The root logs a key in
    // `passed` only if the focused item and the parents in between left it unaccepted.
    FindFieldKeys()
        : FieldScene(R"(
            import QtQuick
            import Larkspur.UI
            Item {
                width: 300; height: 160
                property string query: "abc"
                property bool wanted: false
                property var passed: []
                Keys.onPressed: event => passed.push(event.key)
                FindField { objectName: "listed"; x: 10; y: 10; width: 240; prompt: "Search"; list: rows
                            text: query; onTextEdited: query = text
                            focusState: wanted; onFocusStateEdited: focused => wanted = focused }
                FindField { objectName: "alone"; x: 10; y: 50; width: 240; prompt: "Search" }
                Item { id: rows; objectName: "list"; y: 100; width: 100; height: 40 }
            })") {}

    QQuickItem& listed = scene.item("listed");
    QQuickItem& alone = scene.item("alone");
    QQuickItem& list = scene.item("list");
};

TEST_F(FindFieldKeys, EscapeFirstEmptiesTheTextAndKeepsTheFocusThenLeavesToTheList) {
    QMetaObject::invokeMethod(&listed, "takeFocus");
    ASSERT_TRUE(hasFocus(listed));
    EXPECT_TRUE(scene.root().property("wanted").toBool());
    // The query starts as "abc", so this Escape has text to clear; the next one finds the field
    // empty and moves the focus on.
    key(Qt::Key_Escape);
    EXPECT_EQ(scene.root().property("query").toString(), "");
    EXPECT_EQ(listed.property("text").toString(), "");
    EXPECT_TRUE(hasFocus(listed));
    key(Qt::Key_Escape);
    EXPECT_TRUE(list.hasActiveFocus());
    EXPECT_FALSE(scene.root().property("wanted").toBool());
    // The caller's text binding holds: a new query shows in the field.
    scene.root().setProperty("query", "dunes");
    EXPECT_EQ(listed.property("text").toString(), "dunes");
    EXPECT_TRUE(passed().isEmpty());
}

TEST_F(FindFieldKeys, WithoutAListTheSecondEscapeJustLeavesTheField) {
    QMetaObject::invokeMethod(&alone, "takeFocus");
    ASSERT_TRUE(hasFocus(alone));
    // Typing one letter gives the first Escape something to clear, so that the second is the one
    // that leaves.
    key(Qt::Key_X);
    key(Qt::Key_Escape);
    EXPECT_EQ(alone.property("text").toString(), "");
    EXPECT_TRUE(hasFocus(alone));
    key(Qt::Key_Escape);
    EXPECT_FALSE(hasFocus(alone));
    EXPECT_FALSE(alone.property("focused").toBool());
    EXPECT_FALSE(list.hasActiveFocus());
    EXPECT_TRUE(passed().isEmpty());
}

TEST_F(FindFieldKeys, DownLeavesToTheListWhenThereIsOneAndGoesOnInTheFieldWithout) {
    QMetaObject::invokeMethod(&alone, "takeFocus");
    key(Qt::Key_Down);
    EXPECT_TRUE(hasFocus(alone));
    // With no list to go to, Down stays unaccepted and reaches the root. The later Down in
    // `listed` is consumed, so the count stays at 1.
    EXPECT_EQ(passed(), QVariantList{int(Qt::Key_Down)});

    QMetaObject::invokeMethod(&listed, "takeFocus");
    ASSERT_TRUE(hasFocus(listed));
    key(Qt::Key_Down);
    EXPECT_TRUE(list.hasActiveFocus());
    EXPECT_EQ(passed().size(), 1);
}

TEST_F(FindFieldKeys, ClickingIntoTheFieldIsItsOwnFocus) {
    click(scene.window(), alone);
    EXPECT_TRUE(hasFocus(alone));
    EXPECT_TRUE(alone.property("focused").toBool());
    click(scene.window(), listed);
    EXPECT_TRUE(scene.root().property("wanted").toBool());
    EXPECT_FALSE(alone.property("focused").toBool());
}

class FindFieldFocus : public FieldScene {
protected:
    // The focus starts in `elsewhere`, so a field that gains it must have done so through the
    // request under test. `loose` is held by a property instead of being a child item, which
    // leaves it without a window.
    FindFieldFocus()
        : FieldScene(R"(
            import QtQuick
            import Larkspur.UI
            Item {
                width: 300; height: 100
                FindField { objectName: "field"; x: 10; y: 10; width: 240; prompt: "Search" }
                Item { objectName: "elsewhere"; y: 60; width: 100; height: 30 }
                // In no window.
                property FindField loose: FindField { prompt: "Search" }
            })") {
        elsewhere.forceActiveFocus();
    }

    QQuickItem& field = scene.item("field");
    QQuickItem& elsewhere = scene.item("elsewhere");
    QObject& loose = *scene.root().property("loose").value<QObject*>();
};

TEST_F(FindFieldFocus, ControlFInItsWindowFocusesTheField) {
    ASSERT_FALSE(hasFocus(field));
    key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(hasFocus(field));
    // The empty text shows that the shortcut's F was not typed into the field as well.
    EXPECT_EQ(field.property("text").toString(), "");
}

TEST_F(FindFieldFocus, OnlyAFindForItsOwnWindowFocusesTheFieldAndAFieldInNoWindowIgnoresEveryFind) {
    QQuickWindow other;
    // The posts that must be ignored come first; after the matching post the field has the focus
    // and they could no longer show anything.
    FindNotification::shared().post(&other);
    FindNotification::shared().post(nullptr);
    EXPECT_FALSE(hasFocus(field));
    EXPECT_FALSE(field.property("focused").toBool());
    FindNotification::shared().post(&scene.window());
    EXPECT_TRUE(hasFocus(field));
    EXPECT_FALSE(loose.property("focused").toBool());
}

TEST(NothingMatches, ShowsTheFindTextsAndItsProminentButtonClears) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 480; height: 320
            property int cleared: 0
            NothingMatches { objectName: "block"; width: parent.width; clear: () => cleared++ }
        })");
    QQuickItem& block = scene.item("block");
    EXPECT_EQ(test::findItem(block, "title")->property("text").toString(), "Nothing matches");
    EXPECT_EQ(test::findItem(block, "line")->property("text").toString(),
              "Try fewer letters, or clear the search to see every row.");
    QQuickItem& action = *test::findItem(block, "action");
    EXPECT_EQ(action.property("text").toString(), "Clear Search");
    EXPECT_TRUE(action.property("prominent").toBool());
    click(scene.window(), action);
    EXPECT_EQ(scene.root().property("cleared").toInt(), 1);
}

}  // namespace
}  // namespace larkspur::ui
