#include "LarkspurUI/Kit.h"
#include "LarkspurUI/KitImports.h"
#include "LarkspurUI/MenuBarPanel.h"
#include "LarkspurUI/TrayItem.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include "TestApplication.h"

#include <QKeyEvent>
#include <QQuickItemGrabResult>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

using larkspur::test::processEventsUntil;

// Sample content: an opaque rounded card of the panel's own radius with a line of text.
const QByteArray sample = R"(
    import QtQuick
    import Larkspur.UI
    Rectangle {
        implicitWidth: 300
        implicitHeight: 160
        radius: 24
        color: Kit.dark ? "#202430" : "#f4f5f8"
        Column {
            x: 24; y: 24; spacing: 8
            Text { text: "Backed up 2 minutes ago"; font: Fonts.body13; color: Kit.ink.primary }
            Text { text: "Next backup tonight"; font: Fonts.body13; color: Kit.ink.secondary }
            Rectangle { width: 252; height: 32; radius: 16; color: Kit.accentTop }
        }
    })";

class MenuBarPanelTest : public testing::Test {
protected:
    std::unique_ptr<QQuickItem> content(const QByteArray& qml = sample) {
        QQmlComponent component(&engine_);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/PanelContent.qml")));
        auto* item = qobject_cast<QQuickItem*>(component.create());
        if (item == nullptr) ADD_FAILURE() << component.errorString().toStdString();
        return std::unique_ptr<QQuickItem>(item != nullptr ? item : new QQuickItem);
    }

    static void pressEscape(QWindow& window) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &press);
    }

    // The window's scene with its transparency: a grab of the whole window on the software
    // renderer has no alpha channel.
    static QImage drawn(QQuickWindow& window) {
        const QSharedPointer<QQuickItemGrabResult> result = window.contentItem()->grabToImage();
        if (!result || !processEventsUntil([&] { return !result->image().isNull(); })) {
            ADD_FAILURE() << "the panel's scene was not drawn";
            return {};
        }
        return result->image();
    }

    static Kit& kitOf(QObject* object) { return *qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(object, true)); }

    QApplication& application_ = larkspur::test::testApplication();
    QQmlEngine engine_;
    TrayItem item_;
    int closes_ = 0;

private:
    void SetUp() override { addKitImports(engine_); }
};

TEST_F(MenuBarPanelTest, ShowsUnderTheItemAndEscapeClosesItOnce) {
    MenuBarPanel panel(item_, content());
    panel.onClose = [this] { ++closes_; };
    panel.show();  // the item has not been activated: no place to hang from
    EXPECT_FALSE(panel.isShown());

    item_.activate({600, 10});
    panel.show();
    ASSERT_TRUE(panel.isShown());
    EXPECT_EQ(panel.shownPanel(), &panel.window());
    EXPECT_TRUE(panel.window().isVisible());
    EXPECT_EQ(panel.window().geometry(), QRect(451, 17, 300, 160));  // 600.5 - 150, rounded
    test::StepClock clock;

    pressEscape(panel.window());
    EXPECT_FALSE(panel.isShown());
    EXPECT_EQ(panel.shownPanel(), nullptr);
    EXPECT_EQ(closes_, 1);
    panel.escape();
    panel.close();
    EXPECT_EQ(closes_, 1);
    // The fade-out ends with the window hidden and its content clean for the next show.
    clock.advance(0);
    clock.advance(200);
    EXPECT_TRUE(panel.window().isVisible());  // faded out, hidden 0.02 s later
    EXPECT_EQ(panel.frame().opacity(), 0);
    clock.advance(30);
    EXPECT_FALSE(panel.window().isVisible());
    EXPECT_EQ(panel.frame().opacity(), 1);
    EXPECT_EQ(panel.frame().scale(), 1);
}

TEST_F(MenuBarPanelTest, LosingTheFocusToAnotherWindowClosesIt) {
    MenuBarPanel panel(item_, content());
    panel.onClose = [this] { ++closes_; };
    item_.activate({600, 10});
    panel.show();
    ASSERT_TRUE(processEventsUntil([&] { return panel.window().isActive(); }));

    QQuickWindow other;
    other.resize(200, 200);
    other.show();
    other.requestActivate();
    EXPECT_TRUE(processEventsUntil([&] { return !panel.isShown(); }));
    EXPECT_EQ(closes_, 1);
    // At once after that close, a show is the tray click that took the focus.
    panel.show();
    EXPECT_FALSE(panel.isShown());
}

TEST_F(MenuBarPanelTest, GrowingContentKeepsTheTopEdge) {
    auto made = content();
    QQuickItem* hosted = made.get();
    MenuBarPanel panel(item_, std::move(made));
    item_.activate({600, 300});
    panel.show();
    const QRect before = panel.window().geometry();
    hosted->setImplicitHeight(hosted->implicitHeight() + 80);
    EXPECT_TRUE(processEventsUntil([&] { return panel.frame().height() == 240; }));
    EXPECT_EQ(panel.window().geometry(), before.adjusted(0, 0, 0, 80));
}

// The panel drawn at rest in each appearance, and 0.05 s into its present.
TEST_F(MenuBarPanelTest, DrawsARoundedBorderedPanelAndGrowsFromTheTopCentre) {
    QQuickWindow first;  // the stepped clock must come after the first window
    first.show();
    test::StepClock clock;
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        MenuBarPanel panel(item_, content());
        kitOf(&panel.frame()).setAppearance(dark ? Kit::Dark : Kit::Light);
        item_.activate({600, 10});
        panel.show();
        clock.advance(0);
        clock.advance(1000);
        const QImage image = drawn(panel.window());
        test::save(image, "menu-bar-panel", dark ? "dark" : "light");
        EXPECT_TRUE(test::notBlank(image));
        EXPECT_EQ(test::probe(image, {2, 2}).alpha(), 0);  // outside the rounded corner
        const QColor stroke = kitOf(&panel.frame()).surface()->cardStroke();
        const QColor card = dark ? QColor("#202430") : QColor("#f4f5f8");
        EXPECT_TRUE(test::sameColour(test::probe(image, {150, 0.5}), test::composed(stroke, card)));
        EXPECT_TRUE(test::sameColour(test::probe(image, {150, 140}), card));
    }

    MenuBarPanel panel(item_, content());
    kitOf(&panel.frame()).setAppearance(Kit::Dark);
    item_.activate({600, 10});
    panel.show();
    clock.advance(0);
    clock.advance(50);
    EXPECT_GT(panel.frame().opacity(), 0.05);
    EXPECT_LT(panel.frame().opacity(), 1);
    EXPECT_GT(panel.frame().scale(), 0.96);
    EXPECT_LT(panel.frame().scale(), 1);
    const QImage image = drawn(panel.window());
    test::save(image, "menu-bar-panel", "growing");
    // Held at the top centre: the top edge is drawn, the left edge has drawn in.
    EXPECT_GT(test::probe(image, {150, 2}).alpha(), 0);
    EXPECT_EQ(test::probe(image, {1, 80}).alpha(), 0);
    clock.advance(1000);
    EXPECT_EQ(panel.frame().scale(), 1);
    EXPECT_GT(test::probe(drawn(panel.window()), {1, 80}).alpha(), 0);
}

}  // namespace
}  // namespace larkspur::ui
