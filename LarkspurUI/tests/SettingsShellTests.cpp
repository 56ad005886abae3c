/*
 * Loads small QML scenes that import the kit and checks the settings building blocks: the
 * scrolling tab area, the shell with its tabs, cards, switches, window padding and the attached
 * Kit values. Each test sets a property or clicks, then reads geometry, visibility, pixels or
 * signal counts from items found by objectName. Most expectations follow the change at once,
 * without running the event loop, so they also hold the bindings to updating synchronously.
 * Expected sizes are written as sums of their parts to show which padding or row each number comes
 * from.
 */
#include "LarkspurUI/Kit.h"
#include "TestApplication.h"
#include "testing/ui/Screenshot.h"

#include "QuickScene.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqml.h>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;

// Creates the attached Kit when the object has none yet, so calling this can itself add a Kit to
// the tree.
Kit& kitOf(QObject* object) { return *qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(object, true)); }

// The items named `name` at or below `root`, in tree order.
void collect(QQuickItem& root, const QString& name, std::vector<QQuickItem*>& found) {
    // Walks parent first and goes on below a match, so nested items of the same name are gathered
    // too.
    if (root.objectName() == name) found.push_back(&root);
    for (QQuickItem* child : root.childItems()) collect(*child, name, found);
}

// `at` is in the item's own coordinates, which lets a test press a chosen spot of a row and not
// just its centre.
void click(QuickScene& scene, QQuickItem& item, QPointF at) {
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, item.mapToScene(at).toPoint());
}

// The root's `contentHeight` drives the red content, and `limit` hands the kit's maximum height to
// the tests so that they need not repeat it. The area starts at y 60 and takes its implicit
// height, so its bottom edge lies at 60 plus that height, with backdrop below it.
const QByteArray tabArea = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        id: root
        width: 300; height: 700
        property real limit: TabScrollRules.maxHeight
        property real contentHeight: 200
        Backdrop { id: backdrop; anchors.fill: parent }
        TabScroll {
            objectName: "area"
            y: 60
            width: parent.width
            height: implicitHeight
            backdrop: backdrop
            content: Rectangle { implicitHeight: root.contentHeight; color: "red" }
        }
    })";

TEST(TabScroll, GrowsToTheLimitThenScrollsWithRoomBelowAndHoldsItsStateJustUnderIt) {
    QuickScene scene(tabArea);
    QQuickItem& area = scene.item("area");
    QQuickItem& flick = scene.item("tabFlick");
    const double m = scene.root().property("limit").toDouble();
    // Keeps `m - 40`, the smallest height derived from the limit, well above zero.
    ASSERT_GT(m, 100);
    // The steps share one scene and their order matters: content of m - 10 keeps scrolling when it
    // shrinks from m + 1, but stays still when it grows from m - 40. While scrolling, `measured`
    // holds 32 pt more than the content, so m - 10 measures m + 22, still over the limit, whereas
    // m - 40 would come to m - 8 and fits. Empty content measures 0, yet the area stays 1 pt high.
    const struct {
        const char* what;
        double content;
        bool scrolls;
        double height;
        double measured;
    } steps[] = {
        {"a short tab", 200, false, 200, 200},
        {"padded content exactly at the limit", m, false, m, m},
        {"one point more", m + 1, true, m, m + 33},
        {"shrunk into the band", m - 10, true, m, m + 22},
        {"below the band", m - 40, false, m - 40, m - 40},
        {"grown into the band", m - 10, false, m - 10, m - 10},
        {"nothing", 0, false, 1, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        scene.root().setProperty("contentHeight", step.content);
        EXPECT_EQ(area.property("scrolling").toBool(), step.scrolls);
        EXPECT_EQ(area.height(), step.height);
        EXPECT_EQ(area.property("measured").toDouble(), step.measured);
        EXPECT_EQ(flick.property("interactive").toBool(), step.scrolls);
        EXPECT_EQ(scene.item("tabFade").isVisible(), step.scrolls);
    }
}

TEST(TabScroll, AScrollingAreaFadesIntoTheBackdropOverItsLastPoints) {
    QuickScene scene(tabArea);
    QQuickItem& area = scene.item("area");
    const double m = scene.root().property("limit").toDouble();
    // The area's top is at y 60 and a scrolling area is exactly m high.
    const double bottom = 60 + m;
    // Short: the content shows to the area's last row.
    scene.root().setProperty("contentHeight", m - 40);
    const QImage still = test::grab(scene.window());
    // Half a point above the edge is the middle of the last row, which is still pure red when
    // nothing scrolls.
    EXPECT_TRUE(test::sameColour(test::probe(still, QPointF(150, 60 + m - 40 - 0.5)), Qt::red));

    scene.root().setProperty("contentHeight", 1500);
    ASSERT_EQ(area.height(), m);
    const QImage image = test::grab(scene.window());
    // Sampled just below the area, so the comparison does not depend on a fixed backdrop colour.
    const QColor backdrop = test::probe(image, QPointF(150, bottom + 1.5));
    // The last row of the band is the backdrop; above the band, the content; between, a mix.
    EXPECT_TRUE(test::sameColour(test::probe(image, QPointF(150, bottom - 0.5)), backdrop, 3));
    EXPECT_TRUE(test::sameColour(test::probe(image, QPointF(150, bottom - 24.5)), Qt::red, 16));
    const QColor middle = test::probe(image, QPointF(150, bottom - 12.5));
    // Pure red has no green, so the green channel tells how much backdrop is mixed in. With a
    // backdrop green of 240, the middle of the band would have to lie between 40 and 200.
    EXPECT_GT(middle.green(), 40);
    EXPECT_LT(middle.green(), backdrop.green() - 40);
}

// Each page names itself after its tab and copies `Kit.settingsGlass` into a property, so a test
// can see which value reaches the content. The field adds 20 pt to the spacer below it: "general"
// is 20 + 180 = 200 high, "about" 20 + 80 = 100.
const QByteArray shell = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 640; height: 600
        SettingsShell {
            objectName: "shell"
            width: 640
            name: "Orrery"
            tabs: ["general", "about"]
            selection: "general"
            label: tab => tab === "general" ? "General" : "About"
            content: Component {
                Column {
                    required property var tab
                    objectName: "page:" + tab
                    property bool glass: Kit.settingsGlass
                    TextInput { objectName: "field"; width: 200; height: 20; focus: true }
                    Item { width: 10; height: tab === "general" ? 180 : 80 }
                }
            }
        }
    })";

TEST(SettingsShell, ATabChangeBuildsTheTabAnewAndTheShellFollowsItsHeight) {
    QuickScene scene(shell);
    QQuickItem& shellItem = scene.item("shell");
    // The QPointer turns null when this page is destroyed, which is how the test later tells a
    // rebuilt page from a kept one.
    QPointer<QQuickItem> general = &scene.item("page:general");
    // The shell turns the glass setting on for its content and leaves its surroundings as they
    // were.
    EXPECT_FALSE(kitOf(shellItem.parentItem()).settingsGlass());
    EXPECT_TRUE(general->property("glass").toBool());
    // The page's 200 pt plus the shell's own 72 make 272; the "about" page brings it down to 172.
    EXPECT_EQ(shellItem.implicitHeight(), 8 + 30 + 16 + 200 + 18);

    QQuickItem& field = scene.item("field");
    field.forceActiveFocus();
    // Typed text is state that a page kept alive would still hold when its tab comes back.
    for (const char letter : std::string("unsaved")) QTest::keyClick(&scene.window(), letter);
    EXPECT_EQ(field.property("text").toString(), "unsaved");

    QQuickItem& about = scene.item("chip:About");
    click(scene, about, QPointF(about.width() / 2, about.height() / 2));
    EXPECT_EQ(shellItem.property("selection").toString(), "about");
    EXPECT_EQ(shellItem.implicitHeight(), 8 + 30 + 16 + 100 + 18);
    shellItem.setProperty("selection", "general");
    EXPECT_TRUE(larkspur::test::processEventsUntil([&] {
        // Deletion by deleteLater waits for an event loop that a test body may not be running, so
        // the pending deletions are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return general.isNull();
    }));
    // Looked up after the old page has gone, so the field found cannot be the one that held
    // "unsaved".
    EXPECT_EQ(scene.item("field").property("text").toString(), "");
    // The chips follow a selection made from outside too.
    EXPECT_EQ(scene.item("shellTabs").property("selection").toString(), "general");
}

TEST(SettingsCard, DrawsAHairlineInEachGapBetweenRowsOnly) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Column {
            width: 400; height: 400
            spacing: 10
            SettingsCard {
                objectName: "three"
                width: 400
                title: "Backup"
                SettingsRow { objectName: "bare"; Rectangle { width: 30; height: 20 } }
                SettingsRow { title: "Drive"; detail: "" }
                SettingsSwitch { objectName: "switchRow"; title: "At login"; detail: "When the drive is there" }
            }
            SettingsCard {
                objectName: "one"
                width: 400
                SettingsRow { title: "Alone" }
            }
        })");
    std::vector<QQuickItem*> hairlines;
    QQuickItem& three = scene.item("three");
    collect(three, "hairline", hairlines);
    // Three rows have two gaps; a line above the first row or below the last would raise the
    // count.
    ASSERT_EQ(hairlines.size(), 2U);
    // In the 1-pt gaps, inset 16 pt like the rows.
    QQuickItem& bare = scene.item("bare");
    // The line's top meets the bottom edge of the first row, so it sits in the gap and covers
    // neither neighbour.
    EXPECT_EQ(hairlines[0]->mapToItem(&bare, QPointF(0, 0)).y(), bare.height());
    EXPECT_EQ(hairlines[0]->x(), 16);
    EXPECT_EQ(hairlines[0]->width(), 400 - 32);
    // A row without title or detail keeps its paddings; an empty detail shows nothing.
    EXPECT_EQ(bare.height(), 20 + 24);
    EXPECT_EQ(bare.width(), 400 - 32);

    QQuickItem& one = scene.item("one");
    std::vector<QQuickItem*> oneHairlines;
    collect(one, "hairline", oneHairlines);
    EXPECT_TRUE(oneHairlines.empty());
    // Without a title: no label and no gap above the body.
    QQuickItem* body = test::findItem(one, "cardBody");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->y(), 0);
    QQuickItem* titled = test::findItem(three, "cardBody");
    ASSERT_NE(titled, nullptr);
    // With a title the body has to start lower, by the label's height and a gap.
    EXPECT_GT(titled->y(), 8);
}

TEST(SettingsSwitch, TheWholeRowFlipsIt) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 400; height: 100
            property int flips: 0
            SettingsSwitch { objectName: "row"; width: 400; title: "At login"; onToggled: parent.flips++ }
        })");
    QQuickItem& row = scene.item("row");
    // 20 pt from the left lies on the title, away from the switch itself.
    click(scene, row, QPointF(20, row.height() / 2));
    EXPECT_TRUE(row.property("checked").toBool());
    QQuickItem& toggle = scene.item("switch");
    click(scene, toggle, QPointF(toggle.width() / 2, toggle.height() / 2));
    EXPECT_FALSE(row.property("checked").toBool());
    EXPECT_FALSE(toggle.property("checked").toBool());
    // Two clicks, two signals: a press on the switch must not be counted once by the switch and
    // again by the row around it.
    EXPECT_EQ(scene.root().property("flips").toInt(), 2);
    // Set from outside, the switch follows.
    row.setProperty("checked", true);
    EXPECT_TRUE(toggle.property("checked").toBool());
}

TEST(Kit, AnOpenerReachesViewsBelowAndAReplacementSignalsNothingButIsTheOneCalled) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 10; height: 10
            Item { objectName: "child"; Item { objectName: "grandchild"; function offer() { if (Kit.showSettings.present) Kit.showSettings.open() } } }
        })");
    Kit& root = kitOf(&scene.root());
    Kit& grandchild = kitOf(&scene.item("grandchild"));
    kitOf(&scene.item("child"));  // a Kit between them must pass the new opener on
    EXPECT_FALSE(grandchild.showSettings().present());
    // The spy sits on the lowest Kit, so a count there proves that the change travelled down
    // through `child`.
    QSignalSpy changed(&grandchild, &Kit::showSettingsChanged);

    int first = 0;
    int second = 0;
    root.setShowSettings(SettingsOpenerValue(SettingsOpener{.action = [&] { ++first; }}));
    EXPECT_EQ(changed.count(), 1);
    // `present` stays true across the replacement, so no change is signalled. The grandchild must
    // still reach the new action: `offer()` has to run the second lambda, not one remembered from
    // the first signal.
    root.setShowSettings(SettingsOpenerValue(SettingsOpener{.action = [&] { ++second; }}));
    EXPECT_EQ(changed.count(), 1);
    QMetaObject::invokeMethod(&scene.item("grandchild"), "offer");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    root.resetShowSettings();
    EXPECT_EQ(changed.count(), 2);
    // With the opener gone `present` is false, so `offer()` calls nothing and `second` stays at 1.
    QMetaObject::invokeMethod(&scene.item("grandchild"), "offer");
    EXPECT_EQ(second, 1);
}

TEST(WindowPadding, PadsBySidesOfAtLeast18AndOnTopOnlyUnderARule) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 400; height: 300
            WindowPadding { objectName: "narrow"; inset: 12; Item { objectName: "a"; implicitWidth: 100; implicitHeight: 50 } }
            WindowPadding { objectName: "wide"; y: 100; inset: 30; topRule: true; Item { objectName: "b"; implicitWidth: 100; implicitHeight: 50 } }
        })");
    QQuickItem& narrow = scene.item("narrow");
    // An inset of 12 is raised to 18 on each side, giving 136 wide. The height gains 18 at the
    // bottom and nothing on top, giving 68.
    EXPECT_EQ(narrow.width(), 100 + 36);
    EXPECT_EQ(narrow.height(), 50 + 18);
    EXPECT_EQ(scene.item("a").mapToItem(&narrow, QPointF(0, 0)), QPointF(18, 0));
    EXPECT_FALSE(test::findItem(narrow, "topRule")->isVisible());

    QQuickItem& wide = scene.item("wide");
    EXPECT_EQ(wide.width(), 100 + 60);
    // An inset of 30 is above the minimum and is used as it is, at the sides and at the bottom.
    // The rule brings 18 pt on top, so the height is 18 + 50 + 30 = 98.
    EXPECT_EQ(wide.height(), 18 + 50 + 30);
    EXPECT_EQ(scene.item("b").mapToItem(&wide, QPointF(0, 0)), QPointF(30, 18));
    QQuickItem* rule = test::findItem(wide, "topRule");
    EXPECT_TRUE(rule->isVisible());
    // The rule runs along the top edge over the full width, outside the inset that the content
    // keeps.
    EXPECT_EQ(rule->y(), 0);
    EXPECT_EQ(rule->height(), 1);
    EXPECT_EQ(rule->width(), wide.width());
}

}  // namespace
}  // namespace larkspur::ui
