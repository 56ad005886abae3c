/*
 * Sends keys and menu choices to small windows with a StandardMenuBar and checks that they arrive
 * where they should. The Edit items act on the text field that has the focus, while Find is posted
 * as a signal that carries a window and is watched here with a QSignalSpy on the shared
 * FindNotification. Every test first waits until its own window has the focus, because both the
 * keys and the posted window depend on that. Further tests cover menus composed by the caller,
 * when items are enabled, and the same commands offered as a list with placements.
 */
#include "LarkspurUI/FindNotification.h"
#include "LarkspurUI/StandardMenus.h"
#include "TestApplication.h"
#include "testing/ui/Screenshot.h"

#include "QuickScene.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;

// The field asks for the focus at the start, and the listener makes Find available: without a
// visible listener the Find item is disabled and its key posts nothing.
const QByteArray barScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 400; height: 300
        StandardMenuBar { objectName: "bar"; width: parent.width; appName: "Spur" }
        TextInput {
            objectName: "field"
            x: 20; y: 200; width: 200
            text: "find these words"
            focus: true
        }
        // What a search field does: it takes the posts of Find for its window.
        Item { id: listener; Component.onCompleted: FindNotification.listen(listener) }
    })";

// The windows that posts of the find notification carried.
std::vector<QWindow*> postedWindows(const QSignalSpy& spy) {
    // One entry for each post, in order, so comparing with a list of one window checks the number
    // of posts as well as their target.
    std::vector<QWindow*> windows;
    for (const QList<QVariant>& post : spy) windows.push_back(post.at(0).value<QWindow*>());
    return windows;
}

TEST(StandardMenuBar, ControlFPostsFindWithItsWindowAlsoAfterTheMenusAreMadeAnew) {
    QuickScene scene(barScene);
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return QGuiApplication::focusWindow() == &scene.window(); }));
    QSignalSpy posts(&FindNotification::shared(), &FindNotification::posted);

    QTest::keyClick(&scene.window(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(postedWindows(posts), std::vector<QWindow*>{&scene.window()});

    // With Help the bar has four menus, and each key still has one item behind it.
    QQuickItem& bar = scene.item("bar");
    // This changes the set of menus while the bar is in use, after the key has already worked
    // once.
    bar.setProperty("showsHelp", true);
    EXPECT_EQ(bar.property("count").toInt(), 4);
    QTest::keyClick(&scene.window(), Qt::Key_F, Qt::ControlModifier);
    // The spy counts from the start of the test: one post before the change and one after. A
    // shortcut left over from the earlier menus would give 3, or 1 if Qt took the key as ambiguous
    // and activated neither.
    EXPECT_EQ(posts.count(), 2);
}

TEST(StandardMenuBar, TheEditItemsReachTheFocusedFieldAlsoThroughAnOpenMenu) {
    QuickScene scene(barScene);
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return QGuiApplication::focusWindow() == &scene.window(); }));
    QQuickItem& field = scene.item("field");
    ASSERT_TRUE(field.hasActiveFocus());
    QClipboard& clipboard = *QGuiApplication::clipboard();

    // A read-only field leaves Control+C to the Edit item, which copies its selection.
    field.setProperty("readOnly", true);
    // The end is exclusive: in "find these words" the positions 5 to 9 hold "these".
    QMetaObject::invokeMethod(&field, "select", Q_ARG(int, 5), Q_ARG(int, 10));
    // A known text, so that the check below cannot pass on something copied earlier.
    clipboard.setText("before");
    QTest::keyClick(&scene.window(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "these");

    // Chosen from the open Edit menu, which holds the focus meanwhile, Select All and Cut
    // still reach the field.
    field.setProperty("readOnly", false);
    // Opens the Edit menu with a real click, triggers one item by its object name and waits for
    // the menu to close. The assertions return only from this lambda, so the expectations after
    // each call still run when one fails.
    const auto choose = [&](const char* item) {
        QQuickItem* edit = nullptr;
        // The Edit menu is the second one, at index 1. If the call fails, the pointer stays null
        // and the next line reports it.
        QMetaObject::invokeMethod(&scene.item("bar"), "itemAt", Q_RETURN_ARG(QQuickItem*, edit), Q_ARG(int, 1));
        ASSERT_NE(edit, nullptr);
        auto* menu = edit->property("menu").value<QObject*>();
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier,
                          edit->mapToScene(QPointF(edit->width() / 2, edit->height() / 2)).toPoint());
        // A Qt popup counts as opened only when its enter transition has ended.
        ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return menu->property("opened").toBool(); })) << item;
        auto* list = menu->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(list, nullptr);
        QQuickItem* found = test::findItem(*list, QString::fromLatin1(item));
        ASSERT_NE(found, nullptr) << item;
        ASSERT_FALSE(field.hasActiveFocus());  // the open menu holds it
        // Chosen as a click chooses it.
        ASSERT_TRUE(QMetaObject::invokeMethod(found, "clicked"));
        // Waits for visible rather than opened, which turns false as soon as the exit transition
        // begins. The next call can then start from a closed menu.
        ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return !menu->property("visible").toBool(); })) << item;
    };
    // Comes before Cut, which needs the selection that this makes.
    choose("item:Select All");
    EXPECT_EQ(field.property("selectedText").toString(), "find these words");
    choose("item:Cut");
    EXPECT_EQ(clipboard.text(), "find these words");
    EXPECT_EQ(field.property("text").toString(), "");
}

// The item behind the added menu is a plain QtObject with a title, shortcut, separator flag,
// enabled flag and trigger function. The test changes it after the menu was built, and the
// existing menu item must follow.
TEST(StandardMenuBar, ShowsMenusComposedFromTheStandardOnesAndKeepsADisabledItemFromItsKeys) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 400; height: 300
            property QtObject go: QtObject {
                property string title: "Go There"
                property string shortcut: "Ctrl+G"
                property bool separator: false
                property bool enabled: false
                property int chosen: 0
                function trigger() { chosen++ }
            }
            StandardMenuBar {
                id: bar
                objectName: "bar"
                width: parent.width
                appName: "Spur"
                shownMenus: bar.spec.menus.concat([{ title: "Go", items: [go] }])
            }
        })");
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return QGuiApplication::focusWindow() == &scene.window(); }));
    QQuickItem& bar = scene.item("bar");
    // Three standard menus without Help, and the added one, which therefore has index 3.
    ASSERT_EQ(bar.property("count").toInt(), 4);
    // A menu of the bar, by its place.
    const auto menuAt = [&](int index) -> QObject* {
        QQuickItem* title = nullptr;
        QMetaObject::invokeMethod(&bar, "itemAt", Q_RETURN_ARG(QQuickItem*, title), Q_ARG(int, index));
        return title != nullptr ? title->property("menu").value<QObject*>() : nullptr;
    };
    QObject* menu = menuAt(3);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->property("title").toString(), "Go");
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, 0));
    ASSERT_NE(item, nullptr);
    QObject* go = scene.root().property("go").value<QObject*>();

    EXPECT_FALSE(item->isEnabled());
    // The key must do nothing while the object is disabled; the count of 1 near the end also shows
    // that this press was not carried out later.
    QTest::keyClick(&scene.window(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(go->property("chosen").toInt(), 0) << "disabled";

    // Enabled, the same item and its keys take it; its title follows the object too.
    go->setProperty("enabled", true);
    go->setProperty("title", "Go Back");
    // The same item pointer as before: the change must reach the existing item, not a new one in
    // its place.
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->property("text").toString(), "Go Back");
    // A longer title widens the menu, so that it runs neither into its keys nor out of it.
    go->setProperty("title", "Go Back the Long Way Round, Past the Old Mill");
    QMetaObject::invokeMethod(menu, "open");
    // The row measures its title once it is laid out.
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return item->implicitWidth() > 250; }));
    // The menu must be at least as wide as its row and both paddings together. The wait above for
    // more than 250 makes sure that the row's width already reflects the long title.
    EXPECT_GE(menu->property("implicitWidth").toDouble(),
              item->implicitWidth() + menu->property("leftPadding").toDouble() + menu->property("rightPadding").toDouble());
    QMetaObject::invokeMethod(menu, "close");
    QTest::keyClick(&scene.window(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(go->property("chosen").toInt(), 1);
    // The standard items follow what they act on: nothing in this window takes Undo.
    QObject* edit = menuAt(1);
    ASSERT_NE(edit, nullptr);
    QMetaObject::invokeMethod(edit, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
}

// A window with no text field and no search field has nothing to edit or find: the Edit
// menu's items are disabled, and their keys too, until the focus or a listener takes them.
TEST(StandardMenuBar, EachEditItemIsEnabledOnlyWhereItActs) {
    // Both takers are present but inactive at the start: the field does not ask for the focus, and
    // the finder listens while invisible.
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 400; height: 300
            StandardMenuBar { objectName: "bar"; width: parent.width; appName: "Spur" }
            TextInput { objectName: "field"; x: 20; y: 200; width: 200; text: "words" }
            Item {
                id: finder
                objectName: "finder"
                visible: false
                Component.onCompleted: FindNotification.listen(finder)
            }
        })");
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return QGuiApplication::focusWindow() == &scene.window(); }));
    QQuickItem* title = nullptr;
    QMetaObject::invokeMethod(&scene.item("bar"), "itemAt", Q_RETURN_ARG(QQuickItem*, title), Q_ARG(int, 1));
    ASSERT_NE(title, nullptr);
    auto* edit = title->property("menu").value<QObject*>();
    ASSERT_NE(edit, nullptr);
    // Reads the titles from the object names, so "item:Undo" gives "Undo"; entries without that
    // prefix are left out. The titles stay in menu order, so the comparisons below check the order
    // too.
    const auto enabledItems = [&] {
        QStringList enabled;
        for (int i = 0; i < edit->property("count").toInt(); ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(edit, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            if (item != nullptr && item->objectName().startsWith("item:") && item->isEnabled())
                enabled << item->objectName().mid(5);
        }
        return enabled;
    };
    QSignalSpy posts(&FindNotification::shared(), &FindNotification::posted);

    // The finder has already registered, but a hidden listener does not count.
    EXPECT_EQ(enabledItems(), QStringList());
    QTest::keyClick(&scene.window(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(posts.count(), 0);

    scene.item("field").forceActiveFocus();
    // All six are enabled although nothing has been edited or selected yet: the focus decides, not
    // whether the command would find something to do.
    EXPECT_EQ(enabledItems(), QStringList({"Undo", "Redo", "Cut", "Copy", "Paste", "Select All"}));
    scene.item("field").setFocus(false);
    EXPECT_EQ(enabledItems(), QStringList());

    scene.item("finder").setVisible(true);
    // Find depends on the listener alone and needs no focused field.
    EXPECT_EQ(enabledItems(), QStringList({"Find"}));
    QTest::keyClick(&scene.window(), Qt::Key_F, Qt::ControlModifier);
    // A single post, which shows that the earlier press, made while Find was disabled, left
    // nothing behind.
    EXPECT_EQ(postedWindows(posts), std::vector<QWindow*>{&scene.window()});
}

TEST(StandardCommands, AreFourPlacedCommandsWhoseFindAndCloseReachTheActiveWindow) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 100; height: 100
            property StandardCommands set: StandardCommands { name: "Spur" }
        })");
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return QGuiApplication::focusWindow() == &scene.window(); }));
    const QVariantList commands = scene.root().property("set").value<QObject*>()->property("commands").toList();
    ASSERT_EQ(commands.size(), 4);
    QStringList placed;
    for (const QVariant& command : commands) {
        const QObject* entry = command.value<QObject*>();
        // Joins placement and title, so that one comparison covers both and the order of the list.
        placed << entry->property("placement").toString() + " " + entry->property("title").toString();
    }
    EXPECT_EQ(placed, QStringList({"replacingSettings Settings\u2026", "replacingTermination Quit Spur",
                                   "afterTextEditing Find", "replacingSave Close"}));

    QSignalSpy posts(&FindNotification::shared(), &FindNotification::posted);
    // Index 2 is Find and 3 is Close, by the order checked above. Close has to come last, since it
    // takes away the window that Find is posted for.
    QMetaObject::invokeMethod(commands[2].value<QObject*>(), "trigger");
    EXPECT_EQ(postedWindows(posts), std::vector<QWindow*>{&scene.window()});
    QMetaObject::invokeMethod(commands[3].value<QObject*>(), "trigger");
    EXPECT_FALSE(scene.window().isVisible());
}

TEST(StandardMenus, PostFindCarriesTheActiveWindowToTheQmlNotification) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 100; height: 100
            property var found: null
            Connections {
                target: FindNotification
                function onPosted(window) { found = window }
            }
        })");
    ASSERT_TRUE(larkspur::test::processEventsUntil([&] { return QGuiApplication::focusWindow() == &scene.window(); }));
    // No window is passed in: the post must find the active one by itself. The handler has run by
    // the time the call returns, as no events are processed before the check.
    StandardMenus::postFind();
    EXPECT_EQ(scene.root().property("found").value<QObject*>(), &scene.window());
    EXPECT_EQ(FindNotification::shared().name(), "larkspur.find");
}

}  // namespace
}  // namespace larkspur::ui
