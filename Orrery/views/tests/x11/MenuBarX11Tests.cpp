// The main window's menu bar on a virtual X server, where a title's hover follows the
// pointer as on a desktop (Qt's offscreen platform hides the fault below): each menu opens
// from its title, and a menu closed by Escape with its title under the pointer leaves the
// bar opening menus on a click, not on hover.
#include "LarkspurUI/KitImports.h"
#include "Orrery/shell/AppDelegate.h"
#include "Orrery/shell/Menus.h"
#include "Orrery/views/LiveWindows.h"
#include "Orrery/views/tests/ViewScene.h"
#include "Orrery/views/tests/support/ViewsApplication.h"
#include "Orrery/views/tests/support/WindowStates.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/ui/Screenshot.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

Q_IMPORT_QML_PLUGIN(Larkspur_UIPlugin)
Q_IMPORT_QML_PLUGIN(Orrery_ViewsPlugin)

// Qt's own delivery of a key from the keyboard, shortcuts first (what QTest's keyboard
// calls, whose header here would take the application for a widgets one).
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool repeat = false, ushort count = 1);

namespace orrery::views::test {
namespace {

void typeKey(QWindow* window, Qt::Key key) {
    qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier);
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::processEvents();
}

// The main window as the program makes it, with the menu commands of the delegate.
struct MainWindow {
    MainWindow() {
        larkspur::ui::addKitImports(engine);
        main.contentProperties.insert(QStringLiteral("menus"), QVariant::fromValue<QObject*>(&menus));
    }

    QQmlEngine engine;
    WindowState state{"ready"};
    LiveWindows main{engine, larkspur::Log("org.example.orrery", "window")};
    AppDelegate delegate{state.model().context(),
                         [this](std::shared_ptr<larkspur::AppContext>) { return state.take(); }, main, [] {}};
    Menus menus{delegate, [this] { main.open(); }};
};

TEST(MainWindowMenuBar, EachMenuOpensFromItsTitleAndEscapeOverATitleLeavesTheBarOpeningOnAClick) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X server: Xvfb did not start";
    viewsApplication();
    MainWindow shown;
    shown.main.open();
    QQuickWindow* window = shown.main.window();
    ASSERT_NE(window, nullptr);
    shown.main.front();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == window && window->isExposed(); }));
    QQuickItem* bar = larkspur::ui::test::findItem(*window->contentItem(), QStringLiteral("menuBar"));
    ASSERT_NE(bar, nullptr);
    const int count = bar->property("count").toInt();
    ASSERT_EQ(count, 5);
    const auto title = [&](int at) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(bar, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, at));
        return item;
    };
    const auto menuOf = [](QQuickItem* item) { return item->property("menu").value<QObject*>(); };
    const auto hover = [&](QQuickItem* item) {
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QMouseEvent move(QEvent::MouseMove, at, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QCoreApplication::processEvents();
    };

    // Each menu opens from its title, Help with "Make a Diagnostic File" first.
    for (int at = 0; at < count; ++at) {
        ASSERT_NE(title(at), nullptr);
        QObject* menu = menuOf(title(at));
        ASSERT_NE(menu, nullptr);
        SCOPED_TRACE(menu->property("title").toString().toStdString());
        click(*window, *title(at));
        ASSERT_TRUE(spinUntil([&] { return menu->property("opened").toBool(); }));
        QQuickItem* first = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, first), Q_ARG(int, 0));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->isVisible());
        if (at == count - 1) {
            EXPECT_EQ(first->property("text").toString().toStdString(), Words::key::helpDiagnostics());
            EXPECT_TRUE(first->isEnabled());
            const QImage picture = larkspur::ui::test::grab(*window);
            EXPECT_TRUE(larkspur::ui::test::showsPiece(*window, picture, *menu));
            larkspur::ui::test::save(picture, QStringLiteral("windows"), QStringLiteral("main-help-menu"));
        }
        QMetaObject::invokeMethod(menu, "close");
        ASSERT_TRUE(spinUntil([&] { return !menu->property("visible").toBool(); }));
    }

    // File opened and closed by Escape with the pointer on its title: the pointer moved
    // onto Help opens nothing, the click there opens Help, and so does a click on Help
    // again after Escape closed it.
    QQuickItem* file = title(1);
    QQuickItem* help = title(count - 1);
    hover(file);
    click(*window, *file);
    ASSERT_TRUE(spinUntil([&] { return menuOf(file)->property("opened").toBool(); }));
    typeKey(window, Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return !menuOf(file)->property("visible").toBool(); }));
    hover(help);
    EXPECT_FALSE(menuOf(help)->property("visible").toBool()) << "the pointer alone opens no menu";
    click(*window, *help);
    EXPECT_TRUE(spinUntil([&] { return menuOf(help)->property("opened").toBool(); })) << "the click opens Help";
    typeKey(window, Qt::Key_Escape);
    ASSERT_TRUE(spinUntil([&] { return !menuOf(help)->property("visible").toBool(); }));
    click(*window, *help);
    EXPECT_TRUE(spinUntil([&] { return menuOf(help)->property("opened").toBool(); })) << "a second click opens it again";
    typeKey(window, Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&] { return !menuOf(help)->property("visible").toBool(); }));
    shown.main.closeAll();
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace orrery::views::test
