/*
 * Checks the date picker's segment editing and the colour wells that share one colour dialog. The
 * date tests click a segment, type or step it, and compare the bound date and the number of edits,
 * which separates an unfinished entry from a stored one. The colour tests open wells and then
 * change the dialog's colour from code, as a user's pick would. At any time one link at most is
 * the dialog's current one, so these tests watch which well a change reaches and what happens when
 * a well goes away.
 */
#include "LarkspurUI/ColorLink.h"
#include "TestApplication.h"
#include "testing/ui/Screenshot.h"

#include "ActiveScene.h"
#include "QuickScene.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QColorDialog>
#include <QJSValue>
#include <QTest>

#include <memory>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;
using larkspur::test::accessible;
using larkspur::test::click;

// JavaScript counts months from 0, so month 2 is March, while QDate in the tests counts from 1.
// The first picker writes its selection back to `bound` before it counts the edit; the second has
// no handler and keeps its own selection, limited by `earliest`.
const QByteArray dateScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        id: root
        width: 400; height: 100
        property date bound: new Date(2026, 2, 14, 9, 30)
        property int edits: 0
        GlassDatePicker { objectName: "date"; x: 10; y: 10; title: "Starts"; selection: root.bound
                          onEdited: { root.bound = selection; root.edits++ } }
        GlassDatePicker { objectName: "dateTime"; x: 10; y: 50; title: "Due"; time: true
                          selection: new Date(2026, 2, 14, 9, 30); earliest: new Date(2026, 2, 10, 8, 0) }
    })";

// Segments are found by the text they show and not by a fixed index, because the order of day,
// month and year depends on the locale.
class GlassDatePickerTest : public larkspur::test::ActiveScene {
protected:
    GlassDatePickerTest() : ActiveScene(dateScene) {}
    QStringList segments(QQuickItem& picker) {
        QVariant texts = picker.property("segmentTexts");
        // A list made in JavaScript can arrive wrapped in a QJSValue, which has to be unwrapped
        // before it is read as strings.
        if (texts.metaType() == QMetaType::fromType<QJSValue>()) texts = texts.value<QJSValue>().toVariant();
        return texts.toStringList();
    }
    // The segment of `picker` that shows `text`, clicked so that it is selected.
    void clickSegment(QQuickItem& picker, const QString& text) {
        // Whole texts are compared, so "2" does not match "2026".
        const int index = segments(picker).indexOf(text);
        ASSERT_GE(index, 0) << text.toStdString();
        click(scene.window(), *test::findItem(picker, "segment:" + QString::number(index)));
    }
    void type(const char* keys) {
        for (const char* key = keys; *key != 0; ++key) QTest::keyClick(&scene.window(), *key);
    }
    QDateTime bound() { return scene.root().property("bound").toDateTime(); }

    QQuickItem& date = scene.item("date");
    QQuickItem& dateTime = scene.item("dateTime");
};

TEST_F(GlassDatePickerTest, ShowsThreeSegmentsOrFiveWithTimeInAPaddedFieldNamedByItsTitle) {
    EXPECT_EQ(date.property("segmentCount").toInt(), 3);
    EXPECT_EQ(dateTime.property("segmentCount").toInt(), 5);
    EXPECT_TRUE(segments(date).contains("2026"));
    // The hour is shown with two digits: 9 appears as "09".
    EXPECT_TRUE(segments(dateTime).contains("09"));
    EXPECT_TRUE(segments(dateTime).contains("30"));
    EXPECT_GE(date.height(), 28);
    QQuickItem& firstSegment = *test::findItem(date, "segment:0");
    EXPECT_NEAR(firstSegment.mapToItem(&date, QPointF(0, 0)).x(), 8, 0.01);
    QAccessibleInterface& access = accessible(*test::findItem(date, "frame"));
    EXPECT_EQ(access.text(QAccessible::Name), "Starts");
    EXPECT_TRUE(access.text(QAccessible::Description).contains("2026"));
}

TEST_F(GlassDatePickerTest, TypedAndSteppedChangesWriteTheSelectionEachTime) {
    clickSegment(date, "14");
    type("2");
    EXPECT_EQ(scene.root().property("edits").toInt(), 0);  // 2 may still become 2x
    type("7");
    // The 7 completes the day, so the date is stored without Return, and the time of day is kept.
    EXPECT_EQ(bound().date(), QDate(2026, 3, 27));
    EXPECT_EQ(bound().time(), QTime(9, 30));
    // A completed entry moves the selection on to the next segment, so stepping the day needs this
    // key first.
    QTest::keyClick(&scene.window(), Qt::Key_Left);  // back to the day
    QTest::keyClick(&scene.window(), Qt::Key_Down);
    EXPECT_EQ(bound().date(), QDate(2026, 3, 26));
    EXPECT_EQ(scene.root().property("edits").toInt(), 2);
}

TEST_F(GlassDatePickerTest, ADateBeforeTheEarliestCannotBeEntered) {
    clickSegment(dateTime, "14");
    // 5 March at 9:30 lies before the limit, so the selection becomes the limit itself, time
    // included: 10 March at 8:00.
    type("05");
    const QDateTime earliest(QDate(2026, 3, 10), QTime(8, 0));
    EXPECT_EQ(dateTime.property("selection").toDateTime(), earliest);
    clickSegment(dateTime, "2026");
    // One year down would be March 2025, again too early, so the year springs back to 2026.
    QTest::keyClick(&scene.window(), Qt::Key_Down);
    EXPECT_EQ(dateTime.property("selection").toDateTime(), earliest);
    EXPECT_TRUE(segments(dateTime).contains("2026"));
}

TEST_F(GlassDatePickerTest, SettingTheShownDateKeepsAnEntryAndAnotherDateReplacesIt) {
    clickSegment(date, "14");
    // A day of 1 may still become 10 to 19, so the entry stays open and nothing has been written
    // yet.
    type("1");
    EXPECT_TRUE(segments(date).contains("1"));
    // The same date as a new value: nothing changes, the entry goes on.
    scene.root().setProperty("bound", QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
    EXPECT_TRUE(segments(date).contains("1"));
    type("8");
    EXPECT_EQ(bound().date(), QDate(2026, 3, 18));

    clickSegment(date, "18");
    type("2");
    scene.root().setProperty("bound", QDateTime(QDate(2031, 7, 1), QTime(6, 0)));
    EXPECT_TRUE(segments(date).contains("2031"));
    EXPECT_FALSE(segments(date).contains("2"));
    // Leaving the field settles nothing: the entry went with the old date.
    scene.root().forceActiveFocus();
    EXPECT_EQ(bound(), QDateTime(QDate(2031, 7, 1), QTime(6, 0)));
    // The one edit is the 18 typed above. Neither the dates set from outside nor the dropped entry
    // may count.
    EXPECT_EQ(scene.root().property("edits").toInt(), 1);
}

const QByteArray wellScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 200; height: 60
        property int firstEdits: 0
        property int secondEdits: 0
        GlassColorWell { objectName: "first"; x: 10; y: 10; title: "Ink"; selection: "red"
                         onEdited: firstEdits++ }
        GlassColorWell { objectName: "second"; x: 60; y: 10; title: "Paper"; selection: "blue"
                         supportsOpacity: true; onEdited: secondEdits++ }
    })";

// Clicks and direct calls are enough here, so no active window is needed. Both wells use the same
// dialog, kept here as `panel`, so a test starts by opening a well, which sets the dialog's colour
// and alpha option.
class GlassColorWellTest : public testing::Test {
protected:
    // Includes the alpha, so a change in opacity alone would show up as a different colour.
    QRgb colour(QQuickItem& well) { return well.property("selection").value<QColor>().rgba(); }
    int edits(const char* name) { return scene.root().property(name).toInt(); }
    ColorLink& link(QQuickItem& well) { return *qvariant_cast<ColorLink*>(well.property("link")); }

    QuickScene scene{wellScene};
    QQuickItem& first = scene.item("first");
    QQuickItem& second = scene.item("second");
    QColorDialog& panel = ColorLink::panel();
};

TEST_F(GlassColorWellTest, ChangesReachOnlyTheLastOpenedWellAndClosingTheFirstKeepsIt) {
    click(scene.window(), first);
    EXPECT_EQ(panel.currentColor().rgba(), QColor("red").rgba());
    EXPECT_FALSE(panel.testOption(QColorDialog::ShowAlphaChannel));
    click(scene.window(), second);
    EXPECT_EQ(ColorLink::current(), &link(second));
    EXPECT_EQ(panel.currentColor().rgba(), QColor("blue").rgba());
    EXPECT_TRUE(panel.testOption(QColorDialog::ShowAlphaChannel));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(edits("secondEdits"), 0);  // showing its colour is no pick

    // Setting the colour from code stands in for a user's pick: it must reach the second well,
    // opened last, and leave the first one red.
    panel.setCurrentColor(QColor("green"));
    EXPECT_EQ(colour(second), QColor("green").rgba());
    EXPECT_EQ(colour(first), QColor("red").rgba());
    EXPECT_EQ(edits("firstEdits"), 0);

    first.setVisible(false);  // the first well leaves the screen
    // The first link gives up nothing but itself: the second is still current, as the yellow below
    // shows.
    EXPECT_FALSE(link(first).following());
    panel.setCurrentColor(QColor("yellow"));
    EXPECT_EQ(colour(second), QColor("yellow").rgba());
    // Green and yellow make two; the blue shown on opening is not counted.
    EXPECT_EQ(edits("secondEdits"), 2);
}

TEST_F(GlassColorWellTest, OpeningTwiceObservesOnceAndAWellThatLeavesStopsButThePanelStays) {
    click(scene.window(), second);
    // A second opening by another route, the accessible press. If it added another observer, the
    // single change to orange would count as two edits.
    accessible(second).actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(link(second).following());
    panel.setCurrentColor(QColor("orange"));
    EXPECT_EQ(edits("secondEdits"), 1);
    EXPECT_EQ(colour(second), QColor("orange").rgba());

    // Taking the item out of its window must end the link just as hiding does, while the dialog
    // stays open with no well attached.
    second.setParentItem(nullptr);  // out of its window
    EXPECT_FALSE(link(second).following());
    EXPECT_EQ(ColorLink::current(), nullptr);
    EXPECT_TRUE(panel.isVisible());
    panel.setCurrentColor(QColor("purple"));
    // Purple arrives after the well has left, so its last colour, orange, remains.
    EXPECT_EQ(colour(second), QColor("orange").rgba());
}

TEST_F(GlassColorWellTest, IsAButtonNamedByItsTitleWithTheColourInItsSwatch) {
    QAccessibleInterface& access = accessible(first);
    EXPECT_EQ(access.role(), QAccessible::Button);
    EXPECT_EQ(access.text(QAccessible::Name), "Ink");
    EXPECT_EQ(first.width(), 26);
    EXPECT_EQ(test::findItem(first, "swatch")->property("color").value<QColor>(), QColor("red"));
}

TEST(ColorLink, AGoneLinkIsNoLongerCurrentOrCalled) {
    // No scene is built in this test, so the application that a dialog needs is requested here.
    larkspur::test::testApplication();
    int calls = 0;
    auto link = std::make_unique<ColorLink>();
    // The callback refers to the local counter, so a call after the link's end would be seen as a
    // count above 0.
    link->open(Qt::red, false, [&](const QColor&) { ++calls; });
    EXPECT_EQ(ColorLink::current(), link.get());
    link.reset();
    EXPECT_EQ(ColorLink::current(), nullptr);
    ColorLink::panel().setCurrentColor(Qt::cyan);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace larkspur::ui
