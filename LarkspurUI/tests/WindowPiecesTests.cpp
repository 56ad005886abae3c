/*
 * Exercises five pieces of the UI library without the screen's real menu bar: the badge painted on
 * a status icon, the watcher that tells whether a window is seen, and three QML components. The
 * badge tests read single pixels of the returned image. The watcher tests share one fixture, act
 * on the window, check that nothing was reported inside the call, then run the event loop until
 * the report is in. The QML tests load a small scene, find items by object name, click them with
 * synthetic mouse events and read their properties back.
 */
#include "LarkspurUI/OnScreen.h"
#include "LarkspurUI/StatusGlyph.h"
#include "LarkspurUI/SystemCalls.h"
#include "testing/RecordingCalls.h"
#include "testing/ui/Screenshot.h"

#include "QuickScene.h"
#include "TestApplication.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;

// An 18-pt high opaque white icon drawn at 4 pixels a point.
QImage icon() {
    QImage image(72, 72, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(4);
    // White tells the three outcomes apart: an untouched icon pixel is opaque and not black, a
    // mark is opaque black, and the hole has alpha 0.
    image.fill(Qt::white);
    return image;
}

// The alpha and whether it is black, at a point (in points) of the badged image.
int alphaAt(const QImage& image, double x, double y) { return image.pixelColor(int(x * 4), int(y * 4)).alpha(); }
// Points become pixels by multiplying by 4 and truncating, so 14.25 reads pixel 57 and 11.8 reads
// pixel 47. Full opacity is required, so a half-covered edge pixel does not count as black.
bool blackAt(const QImage& image, double x, double y) {
    const QColor colour = image.pixelColor(int(x * 4), int(y * 4));
    return colour.alpha() == 255 && colour.red() == 0 && colour.green() == 0 && colour.blue() == 0;
}

TEST(StatusGlyph, WithoutAMarkTheVeryImageComesBack) {
    const QImage given = icon();
    const StatusGlyph::Badged badged = StatusGlyph::image(given, "Orrery", std::nullopt);
    // Copies of a QImage that share their data have the same cache key, while a repainted or
    // converted image gets a new one. Equality therefore proves that nothing was drawn, not merely
    // that the pixels look alike.
    EXPECT_EQ(badged.image.cacheKey(), given.cacheKey());
    EXPECT_EQ(badged.description, "Orrery");
}

TEST(StatusGlyph, PausedPunchesAHoleAndDrawsTwoBarsOnePointAboveTheBottom) {
    const StatusGlyph::Badged badged = StatusGlyph::image(icon(), "Orrery", StatusGlyph::Mark::paused);
    const QImage& image = badged.image;
    EXPECT_EQ(image.size(), QSize(72, 72));
    EXPECT_EQ(image.text("mask"), "true");
    EXPECT_EQ(badged.description, "Orrery, paused");
    EXPECT_TRUE(blackAt(image, 2, 2) == false && alphaAt(image, 2, 2) == 255);  // the icon outside the hole
    // Each bar: 1.8 wide from x, 5.5 high from 11.5 down to 17 (1 above the bottom).
    for (const double x : {11.5, 14.5}) {
        SCOPED_TRACE(x);
        // The samples keep clear of pixels that an edge crosses. The first bar ends at 13.3
        // points, which is pixel 53.2, so pixel 53 is partly covered: x + 1.6 reads pixel 52,
        // wholly inside, and x + 2.1 reads pixel 54, wholly outside.
        EXPECT_TRUE(blackAt(image, x + 0.9, 14.25));
        EXPECT_TRUE(blackAt(image, x + 0.2, 14.25));
        EXPECT_TRUE(blackAt(image, x + 1.6, 14.25));
        EXPECT_EQ(alphaAt(image, x - 0.3, 14.25), 0);
        EXPECT_EQ(alphaAt(image, x + 2.1, 14.25), 0);
        EXPECT_TRUE(blackAt(image, x + 0.9, 11.8));
        EXPECT_TRUE(blackAt(image, x + 0.9, 16.7));
        EXPECT_EQ(alphaAt(image, x + 0.9, 11.2), 0);
        EXPECT_EQ(alphaAt(image, x + 0.9, 17.3), 0);
    }
    // The hole: clear between the bars and around them, the icon beyond its edge.
    EXPECT_EQ(alphaAt(image, 13.9, 14.25), 0);
    EXPECT_EQ(alphaAt(image, 10.2, 14), 0);
    // With the line above, this brackets the hole's left edge at this height: pixel 40 is already
    // clear and pixel 36 is still the full icon.
    EXPECT_EQ(alphaAt(image, 9.2, 14), 255);
}

TEST(StatusGlyph, AttentionDrawsADotInTheHole) {
    const StatusGlyph::Badged badged = StatusGlyph::image(icon(), "Orrery", StatusGlyph::Mark::attention);
    EXPECT_EQ(badged.description, "Orrery, needs attention");
    EXPECT_TRUE(blackAt(badged.image, 14.25, 14.25));
    EXPECT_EQ(alphaAt(badged.image, 10.5, 14), 0);  // in the hole, outside the dot
}

// A window holding an OnScreen watcher, not yet shown; the reports are spied on.
struct Watched {
    // Members are built in the order they are declared, and this order matters: the application
    // must exist before a window is made, the watcher needs the window's content item, and the spy
    // needs the watcher.
    QApplication& application = larkspur::test::testApplication();
    QQuickWindow window;
    OnScreen* watcher = new OnScreen(window.contentItem());
    QSignalSpy reports{watcher, &OnScreen::changed};

    Watched() { window.resize(100, 100); }
    // Flattens the spy's records, one argument list per signal, into the reported values in order
    // of arrival, so that a test can compare the whole history at once.
    QList<bool> heard() const {
        QList<bool> values;
        for (const QList<QVariant>& report : reports) values << report.at(0).toBool();
        return values;
    }
    // The count runs from the creation of the fixture, not from the last call, so the second
    // report is awaited with 2. More reports than asked for also end the wait, which is why the
    // tests compare heard() afterwards.
    bool settle(qsizetype count) {
        return larkspur::test::processEventsUntil([&] { return reports.count() >= count; });
    }
};

TEST(OnScreen, AShownWindowReportsTrueOnceAndAReportNeverArrivesInsideTheCallThatCausedIt) {
    Watched w;
    w.window.show();
    EXPECT_EQ(w.reports.count(), 0);  // not from inside show()
    ASSERT_TRUE(w.settle(1));
    // Changes of the window that change nothing seen report nothing.
    w.window.setWindowState(Qt::WindowNoState);
    w.window.requestUpdate();
    // Gives a report that was queued by mistake the chance to arrive before the history is
    // compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(w.heard(), QList<bool>{true});

    w.window.hide();
    // Hiding is deferred in the same way: the count is still 1 straight after the call, and false
    // arrives with later events.
    EXPECT_EQ(w.reports.count(), 1);
    ASSERT_TRUE(w.settle(2));
    EXPECT_EQ(w.heard(), (QList<bool>{true, false}));
}

TEST(OnScreen, ClosingReportsFalseAsTheCloseBegins) {
    Watched w;
    w.window.show();
    ASSERT_TRUE(w.settle(1));
    // A close that the window then refuses still began: the watcher has already said false.
    struct Refuse : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Close) event->ignore();
            // Returning false lets the ignored event travel on to the window and to other filters.
            // Returning true would stop it here, and the test would no longer show a close that
            // began and was then refused.
            return false;
        }
    } refuse;
    w.window.installEventFilter(&refuse);
    w.window.close();
    // The window is still visible, so the false that follows can't come from its visibility: it
    // comes from the close having begun.
    EXPECT_TRUE(w.window.isVisible());
    EXPECT_EQ(w.reports.count(), 1);
    ASSERT_TRUE(w.settle(2));
    EXPECT_EQ(w.heard(), (QList<bool>{true, false}));
}

TEST(OnScreen, MovingToAnotherWindowWatchesThatOne) {
    Watched w;
    w.window.show();
    ASSERT_TRUE(w.settle(1));
    QQuickWindow other;
    other.resize(100, 100);
    w.watcher->setParentItem(other.contentItem());  // a hidden window: not seen
    ASSERT_TRUE(w.settle(2));
    w.window.hide();  // the old window no longer counts
    other.show();
    ASSERT_TRUE(w.settle(3));
    // Leaves time for a stray fourth report, such as one caused by hiding the old window, before
    // the exact comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.heard(), (QList<bool>{true, false, true}));
}

TEST(MenuBarIconCard, TheQuitRowShowsWhileTheIconIsOffAndQuits) {
    // Quitting goes to this recorder, which counts the request, so the test can click Quit and
    // carry on. Both it and the calls object are declared before the scene and so outlive the card
    // that points to them.
    orrery::test::RecordingCalls recording;
    SystemCalls calls(recording.calls());
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 420; height: 200
            MenuBarIconCard { objectName: "card"; width: parent.width; app: "Orrery"; isOn: true }
        })");
    QQuickItem& card = scene.item("card");
    // The cast makes the variant hold a plain QObject pointer, the form in which a QML property
    // takes an object.
    card.setProperty("system", QVariant::fromValue(static_cast<QObject*>(&calls)));
    EXPECT_FALSE(scene.item("quitRow").isVisible());
    scene.window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.window()));

    QQuickItem& toggle = scene.item("showIcon");
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, toggle.mapToScene(QPointF(20, toggle.height() / 2)).toPoint());
    // The click changed the card's own property, and the quit row follows from that.
    EXPECT_FALSE(card.property("isOn").toBool());
    ASSERT_TRUE(scene.item("quitRow").isVisible());
    QQuickItem& quit = scene.item("quit");
    EXPECT_EQ(quit.property("text").toString(), "Quit Orrery");
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, quit.mapToScene(QPointF(quit.width() / 2, quit.height() / 2)).toPoint());
    EXPECT_EQ(recording.quits, 1);

    // The row has to follow the property whoever changes it, not just clicks on the toggle.
    card.setProperty("isOn", true);  // set from outside again
    EXPECT_FALSE(scene.item("quitRow").isVisible());
}

TEST(RowIconButton, ADisabledButtonDoesNotRunAndKeepsItsLabel) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            id: root
            width: 100; height: 60
            property int runs: 0
            RowIconButton { objectName: "button"; x: 20; y: 20; symbol: "minus"; label: "Remove";
                            enabled: false; run: () => { root.runs += 1 } }
        })");
    QQuickItem& button = scene.item("button");
    EXPECT_EQ(button.width(), 24);
    // The button is 24 wide, so (12, 12) is its centre. The same point is clicked again once the
    // button is enabled, which shows that the first click failed because of the disabled state and
    // not because it missed.
    const QPoint middle = button.mapToScene(QPointF(12, 12)).toPoint();
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(scene.root().property("runs").toInt(), 0);
    EXPECT_EQ(button.property("label").toString(), "Remove");
    button.setProperty("enabled", true);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(scene.root().property("runs").toInt(), 1);
    // The circle takes the clicks, not the corners of its square.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {}, button.mapToScene(QPointF(1, 1)).toPoint());
    // The point (1, 1) is about 15.6 from the centre (12, 12), beyond the radius of 12 of a circle
    // that fills the square, so the count stays at 1.
    EXPECT_EQ(scene.root().property("runs").toInt(), 1);
}

// The titles of the tool pills that show in a row, and the More button's state.
TEST(OverflowToolRow, ShowsWhatFitsAndPutsTheRestInTheMoreMenuButNeverThePinnedTools) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 700; height: 40
            OverflowToolRow {
                objectName: "row"
                width: parent.width
                tools: ["Crop", "Rotate", "Share"].map((title) => ({ title: title, symbol: "minus", enabled: true }))
                pinned: [{ title: "Info", symbol: "magnifyingglass", enabled: true }]
            }
        })");
    QQuickItem& row = scene.item("row");
    EXPECT_EQ(row.height(), 30);
    // The two ends of the range: at 700 all three tools fit and More is not needed, at 60 none
    // does. The pinned tool is not part of the shown count.
    const struct {
        double width;
        int shown;
        bool more;
    } cases[] = {{700, 3, false}, {60, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        row.setWidth(c.width);
        EXPECT_EQ(row.property("shown").toInt(), c.shown);
        EXPECT_EQ(scene.item("more").isVisible(), c.more);
        EXPECT_EQ(test::findItem(row, "tool:Info") != nullptr, true);
        // Shown and hidden tools add up to the three in the list, and the menu holds exactly the
        // hidden ones: 0 entries at width 700, 3 at width 60.
        EXPECT_EQ(row.property("hidden").toList().size(), 3 - c.shown);
        QObject* menu = row.property("moreMenu").value<QObject*>();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->property("count").toInt(), 3 - c.shown);
        if (c.more) {
            EXPECT_EQ(scene.item("more").property("text").toString(), "More");
            // The Accessible attached object is a child of the button.
            QString description;
            // The attached type is not in Qt's public headers, so it is recognised by its class
            // name. If no child matches, the description stays empty and the check below fails.
            for (QObject* child : scene.item("more").children())
                if (QByteArray(child->metaObject()->className()) == "QQuickAccessibleAttached")
                    description = child->property("description").toString();
            EXPECT_EQ(description, "Crop, Rotate, and Share");
        }
    }
}

}  // namespace
}  // namespace larkspur::ui
