// The window visibility watch, in real windows on Qt's offscreen platform: what it reports
// as its window is shown, hidden, closed or left, and in which order.
#include "Orrery/views/WindowShown.h"

#include "LarkspurUI/KitImports.h"
#include "Orrery/views/tests/support/ViewsApplication.h"

#include <QExposeEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

namespace orrery::views::test {
namespace {

// A caller of the watch: its flag, every value written to it, and its actions' calls. At
// a close it notes the flag as the closing action found it.
constexpr const char* caller = R"(
import QtQuick
import Orrery.Views
Item {
    id: root
    property bool flag: false
    property var written: []
    property int again: 0
    property int closes: 0
    property var flagAtClose: undefined
    property alias watch: watch
    WindowShown {
        id: watch
        shown: (visible) => { root.flag = visible; root.written = root.written.concat([visible]) }
        closing: () => { root.flagAtClose = root.flag; root.closes += 1 }
        shownAgain: () => { root.again += 1 }
    }
}
)";

class WindowShownTest : public ::testing::Test {
protected:
    WindowShownTest() {
        larkspur::ui::addKitImports(engine);
        window.resize(120, 80);
    }

    // The caller, made inside `into` (none: in no window).
    void make(QQuickWindow* into) {
        QQmlComponent component(&engine);
        component.setData(caller, QUrl());
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        root.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
        ASSERT_TRUE(root);
        if (into != nullptr) root->setParentItem(into->contentItem());
        component.completeCreate();
    }
    // Shows the window and waits until it is exposed and, once the caller is made, reported.
    void showAndWait(QQuickWindow& shownWindow) {
        shownWindow.show();
        ASSERT_TRUE(spinUntil([&] { return shownWindow.isExposed() && (!root || flag()); }));
    }
    bool flag() const { return root->property("flag").toBool(); }
    int again() const { return root->property("again").toInt(); }
    // The values written, each run of equal ones told once: a change of one fact can come
    // with another report of the same visibility.
    QList<bool> changes() const {
        QList<bool> told;
        for (const QVariant& value : root->property("written").toList())
            if (told.isEmpty() || told.back() != value.toBool()) told << value.toBool();
        return told;
    }
    qsizetype writes() const { return root->property("written").toList().size(); }

    QGuiApplication& application = viewsApplication();
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(WindowShownTest, AVisibleWindowReportsTrueAtOnceAndCallsShownAgainOnlyAfterANotVisibleReport) {
    window.show();
    ASSERT_TRUE(spinUntil([&] { return window.isExposed(); }));
    make(&window);
    EXPECT_EQ(root->property("written").toList(), QVariantList{true}) << "reported while being placed";
    EXPECT_EQ(again(), 1);

    // The window exposed again while visible: written again, not shown again.
    QExposeEvent exposed(QRegion(0, 0, 120, 80));
    QCoreApplication::sendEvent(&window, &exposed);
    ASSERT_TRUE(spinUntil([&] { return writes() == 2; }));
    EXPECT_TRUE(flag());
    EXPECT_EQ(again(), 1);

    window.hide();
    EXPECT_FALSE(flag());
    showAndWait(window);
    EXPECT_EQ(changes(), (QList<bool>{true, false, true}));
    EXPECT_EQ(again(), 2);
}

TEST_F(WindowShownTest, AHiddenWindowReportsFalseAndItsFirstShowCountsAsShownAgain) {
    make(&window);
    EXPECT_EQ(root->property("written").toList(), QVariantList{false});
    EXPECT_EQ(again(), 0);
    showAndWait(window);
    EXPECT_EQ(again(), 1);
}

TEST_F(WindowShownTest, AClosePutsTheFlagToFalseBeforeTheClosingActionRuns) {
    showAndWait(window);
    make(&window);
    window.close();
    EXPECT_EQ(root->property("closes").toInt(), 1);
    EXPECT_EQ(root->property("flagAtClose"), QVariant(false));
    EXPECT_FALSE(flag());
}

TEST_F(WindowShownTest, ACloseTheWindowRefusesReportsItVisibleAgainOnTheNextTurn) {
    showAndWait(window);
    make(&window);
    struct Refuse : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Close) event->ignore();
            return false;
        }
    } refuse;
    window.installEventFilter(&refuse);
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(root->property("flagAtClose"), QVariant(false));
    ASSERT_TRUE(spinUntil([&] { return flag(); }));
    EXPECT_EQ(changes(), (QList<bool>{true, false, true}));
    EXPECT_EQ(again(), 2);
}

TEST_F(WindowShownTest, LeavingTheWindowReportsFalseAndEndsTheWatch) {
    showAndWait(window);
    make(&window);
    root->setParentItem(nullptr);
    EXPECT_FALSE(flag());
    const qsizetype before = writes();
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(writes(), before) << "a window the item left reports nothing";
    EXPECT_EQ(root->property("closes").toInt(), 0);
}

TEST_F(WindowShownTest, MovingToAnotherWindowWatchesThatOneOnly) {
    showAndWait(window);
    make(&window);
    QQuickWindow other;
    other.resize(120, 80);
    root->setParentItem(other.contentItem());  // hidden: not seen
    EXPECT_FALSE(flag());
    const qsizetype before = writes();
    window.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(writes(), before) << "the old window no longer reports";
    showAndWait(other);
    EXPECT_EQ(changes(), (QList<bool>{true, false, true}));
    EXPECT_EQ(again(), 2);
}

TEST_F(WindowShownTest, ActionsGivenAfterTheItemIsMadeAreIgnored) {
    make(&window);
    QObject* watch = root->property("watch").value<QObject*>();
    ASSERT_NE(watch, nullptr);
    QJSValue replaced = engine.evaluate(QStringLiteral("(function () { throw new Error('a late action ran') })"));
    ASSERT_TRUE(replaced.isCallable());
    watch->setProperty("shownAgain", QVariant::fromValue(replaced));
    watch->setProperty("shown", QVariant::fromValue(replaced));
    showAndWait(window);
    EXPECT_EQ(again(), 1);
}

}  // namespace
}  // namespace orrery::views::test
