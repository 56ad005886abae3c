// The settings and history windows on a display (Qt's offscreen platform here): each made
// once and kept, reached from the menu commands, the delegate and the main window's keys.
#include "Orrery/views/WindowHosts.h"

#include "LarkspurKit/SettingsTab.h"
#include "LarkspurUI/Kit.h"
#include "LarkspurUI/KitImports.h"
#include "Orrery/shell/AppDelegate.h"
#include "Orrery/shell/Menus.h"
#include "Orrery/views/LiveWindows.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ModelProbe.h"
#include "OrreryCore/texts/Words.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/ui/Screenshot.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <string>

// Qt's own delivery of a key from the keyboard, shortcuts first (what QTest's keyboard
// calls, whose header here would take the application for a widgets one).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool repeat = false, ushort count = 1);

namespace orrery::views::test {
namespace {

// A key pressed and released in `window`.
void typeKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers);
    QCoreApplication::processEvents();
}

class WindowHostsTest : public ::testing::Test {
protected:
    WindowHostsTest() {
        larkspur::ui::addKitImports(engine);
        main.contentProperties.insert(QStringLiteral("menus"), QVariant::fromValue<QObject*>(&menus));
    }

    BackupModel& model() { return delegate.model(); }
    // The visible windows titled `title`.
    static int shownTitled(const std::string& title) {
        int count = 0;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && window->title().toStdString() == title) ++count;
        return count;
    }
    // The History row of the commands.
    MenuCommand& historyRow() { return *menus.commands().at(3); }

    QGuiApplication& application = viewsApplication();
    QQmlEngine engine;
    WindowState state{"ready"};
    LiveWindows main{engine, larkspur::Log("org.example.orrery", "window")};
    AppDelegate delegate{state.model().context(),
                         [this](std::shared_ptr<larkspur::AppContext>) { return state.take(); }, main, [] {}};
    Menus menus{delegate, [this] { main.open(); }};
    WindowHosts hosts{delegate, engine};
};

TEST_F(WindowHostsTest, TheSettingsWindowIsOneWindowThatOpensOnTheStoredTab) {
    model().context()->defaults().set(larkspur::settingsTabKey, std::string("schedule"));
    EXPECT_EQ(hosts.settings(), nullptr) << "made on first use";
    delegate.showSettingsWindow();
    SettingsWindow* settings = hosts.settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->selection.tab(), OrreryTab::schedule);
    QQuickWindow* window = settings->glass.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title().toStdString(), Words::key::settingsTitle());
    EXPECT_EQ(window->width(), 640);
    ASSERT_NE(settings->glass.content(), nullptr);
    EXPECT_EQ(window->height(), int(settings->glass.content()->implicitHeight())) << "it follows its content";
    EXPECT_TRUE(window->isVisible());
    const auto* kit = qobject_cast<larkspur::ui::Kit*>(qmlAttachedPropertiesObject<larkspur::ui::Kit>(window, false));
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->accent().name().toStdString(), model().context()->accent().name);

    // Shown again (from the Settings row this time): the same host, one window, same tab.
    settings->selection.setTab(OrreryTab::about);
    menus.commands().at(0)->trigger();
    EXPECT_EQ(hosts.settings(), settings);
    EXPECT_EQ(settings->glass.window(), window);
    EXPECT_EQ(shownTitled(Words::key::settingsTitle()), 1);
    EXPECT_EQ(settings->selection.tab(), OrreryTab::about);

    // Escape and Ctrl+W close it, as they close the history window; shown again, it is the
    // same window on the same tab.
    for (const auto& [key, modifiers] : {std::pair(Qt::Key_Escape, Qt::KeyboardModifiers(Qt::NoModifier)),
                                         std::pair(Qt::Key_W, Qt::KeyboardModifiers(Qt::ControlModifier))}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == window; }));
        typeKey(window, key, modifiers);
        EXPECT_FALSE(window->isVisible());
        delegate.showSettingsWindow();
        EXPECT_EQ(settings->glass.window(), window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(settings->selection.tab(), OrreryTab::about);
    }
    settings->glass.close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowHostsTest, TheHistoryWindowOpensFromItsRowAndFromTheDelegateAndIsKept) {
    ASSERT_TRUE(historyRow().enabled()) << "the ready state has a destination";
    historyRow().trigger();
    HistoryWindow* history = hosts.history();
    ASSERT_NE(history, nullptr);
    QQuickWindow* window = history->glass.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title().toStdString(), Words::key::historyTitle());
    EXPECT_EQ(window->size(), QSize(520, 560));
    EXPECT_TRUE(window->isVisible());

    // Escape closes it; the model's way back in (what its openHistory calls) shows the same one.
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == window; }));
    typeKey(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    delegate.showHistoryWindow();
    EXPECT_EQ(hosts.history(), history);
    EXPECT_EQ(history->glass.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(shownTitled(Words::key::historyTitle()), 1);
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == window; }));
    typeKey(window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible()) << "Ctrl+W closes it too";
}

TEST_F(WindowHostsTest, TheMainWindowsMenuBarPlacesTheCommandsAndControlYOpensHistory) {
    main.open();
    QQuickWindow* window = main.window();
    ASSERT_NE(window, nullptr);
    QQuickItem* bar = larkspur::ui::test::findItem(*window->contentItem(), QStringLiteral("menuBar"));
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    QStringList file;
    for (const QVariant& menu : bar->property("shownMenus").toList()) {
        const QVariantMap map = menu.toMap();
        titles << map["title"].toString();
        if (titles.size() == 2)
            for (const QVariant& item : map["items"].toList())
                file << item.value<QObject*>()->property("title").toString();
    }
    EXPECT_EQ(titles, QStringList({QString::fromStdString(Words::appName()), "File", "Edit", "Window", "Help"}));
    EXPECT_EQ(file.size(), 6);
    EXPECT_EQ(file.at(2).toStdString(), Words::key::historyShow());
    EXPECT_EQ(bar->property("count").toInt(), 5);

    main.front();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == window; }));
    // The window holds no text field and no search field: nothing in Edit would act, so no
    // item of it is enabled.
    QQuickItem* editTitle = nullptr;
    QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, editTitle), Q_ARG(int, 2));
    ASSERT_NE(editTitle, nullptr);
    auto* edit = editTitle->property("menu").value<QObject*>();
    ASSERT_NE(edit, nullptr);
    int editItems = 0;
    for (int i = 0; i < edit->property("count").toInt(); ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(edit, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        if (item == nullptr || !item->objectName().startsWith("item:")) continue;
        ++editItems;
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    }
    EXPECT_EQ(editItems, 7);
    // Without a destination the item is disabled, and so are its keys.
    ModelProbe(model()).setDestination(std::nullopt);
    typeKey(window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(hosts.history(), nullptr);

    ModelProbe(model()).setDestination(std::filesystem::path("/media/me/Photos Drive/Orrery backup"));
    typeKey(window, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_NE(hosts.history(), nullptr);
    EXPECT_TRUE(hosts.history()->glass.isVisible());
    hosts.history()->glass.close();
    main.closeAll();
}

}  // namespace
}  // namespace orrery::views::test
