/*
 * Checks pill buttons, chip pickers and switches by clicking and typing in small scenes, then
 * reading pixels, opacity, scale, selection and accessible state. Looks that change over time are
 * sampled partway and again after they have settled, on a clock that the test moves by hand. The
 * picker tests share one scene text, but each loads it afresh, so they all start with nothing
 * selected.
 */
#include "LarkspurUI/Kit.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include "QuickScene.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QtQml/qqml.h>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;
using larkspur::test::centreOf;
using larkspur::test::click;

// Passing true creates the attached Kit when the item has none yet, so a pill whose QML never
// mentions Kit can be asked too.
Kit& kitOf(QQuickItem& item) { return *qobject_cast<Kit*>(qmlAttachedPropertiesObject<Kit>(&item, true)); }

// The glow spills over the pill's edge, so it is looked for in the grabbed image, two pixels above
// the middle of the top edge, where only the window colour would show otherwise.
TEST(PillButton, OnlyAnEnabledProminentPillGlows) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Rectangle {
            width: 300; height: 100
            color: Kit.surface.windowTop
            PillButton { objectName: "lit"; x: 20; y: 40; text: "Back up"; prominent: true }
            PillButton { objectName: "off"; x: 160; y: 40; text: "Back up"; prominent: true; enabled: false }
        })");
    const QImage image = test::grab(scene.window());
    // The reference point lies 35 above the pills and in the column between them, away from the
    // glow it is compared with.
    const QColor background = test::probe(image, QPointF(150, 5));
    const auto above = [&](QQuickItem& pill) { return test::probe(image, pill.mapToScene(QPointF(pill.width() / 2, -2))); };
    // The two tolerances pull in opposite directions: the lit pill must differ by more than 3, so
    // a rounding difference does not pass as a glow, while the disabled one must match the
    // background exactly.
    EXPECT_FALSE(test::sameColour(above(scene.item("lit")), background, 3));
    EXPECT_TRUE(test::sameColour(above(scene.item("off")), background, 0));
    EXPECT_EQ(scene.item("off").opacity(), 0.4);
}

TEST(PillButton, PressedItDarkensAndShrinksButUnderReducedMotionOnlyDarkens) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 300; height: 100
            PillButton { objectName: "plain"; x: 20; y: 40; text: "Back up" }
            Item {
                objectName: "reduced"
                Kit.reduceMotionOverride: true
                PillButton { objectName: "still"; x: 160; y: 40; text: "Back up" }
            }
        })");
    test::StepClock clock;
    // Both pills darken to 0.85 and differ only in scale. The pressed pill is released and left to
    // settle before the next one is pressed, so the second round starts from rest.
    for (const char* name : {"plain", "still"}) {
        SCOPED_TRACE(name);
        QQuickItem& pill = scene.item(name);
        QTest::mousePress(&scene.window(), Qt::LeftButton, Qt::NoModifier, centreOf(pill));
        clock.advance(0);
        clock.advance(60);
        // Halfway through `press`, whatever reduced motion says.
        EXPECT_GT(pill.opacity(), 0.85);
        EXPECT_LT(pill.opacity(), 1);
        // 60 + 100 = 160 is past the end of the press, so the final values can be compared
        // exactly.
        clock.advance(100);
        EXPECT_DOUBLE_EQ(pill.opacity(), 0.85);
        // The override is set on the item around the second pill and not on the pill itself, so
        // the expected scale is taken from the Kit that the pill sees.
        EXPECT_DOUBLE_EQ(pill.scale(), kitOf(pill).reduceMotion() ? 1 : 0.97);
        QTest::mouseRelease(&scene.window(), Qt::LeftButton, Qt::NoModifier, centreOf(pill));
        clock.advance(0);
        clock.advance(200);
        EXPECT_DOUBLE_EQ(pill.opacity(), 1);
    }
}

TEST(PillButton, OnlyTheCapsuleTakesClicks) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 300; height: 100
            property int clicks: 0
            PillButton { objectName: "pill"; x: 20; y: 40; text: "Back up"; onClicked: parent.clicks++ }
        })");
    QQuickItem& pill = scene.item("pill");
    // The point (1, 1) is inside the pill's bounding rectangle but outside its rounded end. A hit
    // test on the rectangle alone would count this click.
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, pill.mapToScene(QPointF(1, 1)).toPoint());
    EXPECT_EQ(scene.root().property("clicks").toInt(), 0);
    click(scene.window(), pill);
    EXPECT_EQ(scene.root().property("clicks").toInt(), 1);
}

// The starting selection matches no option. Chips are looked up by the text that label returns,
// not by the option, so "about" is found as "chip:About".
const QByteArray chipScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 400; height: 100
        ChipPicker {
            objectName: "picker"
            x: 20; y: 30
            title: "Tab"
            options: ["general", "about", "other"]
            selection: "none of them"
            label: option => option === "general" ? "General" : option === "about" ? "About" : "Other"
        }
    })";

TEST(ChipPicker, ASelectionOfNoOptionLightsNothingAndAClickSelects) {
    QuickScene scene(chipScene);
    test::StepClock clock;
    QQuickItem& picker = scene.item("picker");
    QQuickItem& lit = scene.item("lit");
    // With nothing selected there is no chip to lie under, so the capsule is hidden rather than
    // left at some default place.
    EXPECT_FALSE(lit.isVisible());

    QQuickItem& about = scene.item("chip:About");
    click(scene.window(), about);
    EXPECT_EQ(picker.property("selection").toString(), "about");
    EXPECT_TRUE(lit.isVisible());
    clock.advance(0);
    clock.advance(1000);
    // Positions are compared in scene coordinates because the capsule and the chip need not share
    // a parent.
    EXPECT_EQ(lit.mapToScene(QPointF(0, 0)), about.mapToScene(QPointF(0, 0)));
    EXPECT_EQ(lit.width(), about.width());

    // The lit capsule slides over to the next pick rather than jumping.
    QQuickItem& other = scene.item("chip:Other");
    click(scene.window(), other);
    clock.advance(0);
    clock.advance(40);
    const double between = lit.mapToScene(QPointF(0, 0)).x();
    // "other" comes after "about" in the row, so the capsule travels to the right. A jump would
    // fail the second check, and a capsule that had not moved would fail the first.
    EXPECT_GT(between, about.mapToScene(QPointF(0, 0)).x());
    EXPECT_LT(between, other.mapToScene(QPointF(0, 0)).x());
}

TEST(ChipPicker, SpaceOnAFocusedChipPicksIt) {
    QuickScene scene(chipScene);
    QQuickItem& other = scene.item("chip:Other");
    other.forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(other.hasActiveFocus());
    QTest::keyClick(&scene.window(), Qt::Key_Space);
    EXPECT_EQ(scene.item("picker").property("selection").toString(), "other");
}

// If lighting a chip changed its width, the chips after it would shift with every pick.
TEST(ChipPicker, AChipKeepsItsWidthWhenLit) {
    QuickScene scene(chipScene);
    QQuickItem& general = scene.item("chip:General");
    const double unlit = general.width();
    scene.item("picker").setProperty("selection", "general");
    EXPECT_TRUE(scene.item("lit").isVisible());
    EXPECT_EQ(general.width(), unlit);
}

TEST(ChipPicker, TheRowIsAGroupNamedByItsTitleAndTheLitChipIsSelected) {
    QuickScene scene(chipScene);
    // The selection is set from code here, so the accessible state has to follow the property and
    // not just a click.
    scene.item("picker").setProperty("selection", "about");
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(&scene.item("picker"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(QAccessible::Name), "Tab");
    QAccessibleInterface* about = QAccessible::queryAccessibleInterface(&scene.item("chip:About"));
    QAccessibleInterface* general = QAccessible::queryAccessibleInterface(&scene.item("chip:General"));
    ASSERT_NE(about, nullptr);
    ASSERT_NE(general, nullptr);
    EXPECT_TRUE(about->state().selected);
    EXPECT_FALSE(general->state().selected);
}

TEST(GlowSwitch, ReadsOnAndOffAndStaysClickableWithoutItsLabel) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 300; height: 100
            GlowSwitch { objectName: "labelled"; x: 20; y: 10; width: 260; text: "Open at login" }
            GlowSwitch { objectName: "bare"; x: 20; y: 60; text: "Open at login"; labelsHidden: true }
        })");
    QQuickItem& bare = scene.item("bare");
    // Without its label the switch shrinks to the bare track, which is then the whole click
    // target.
    EXPECT_EQ(bare.width(), 38);
    EXPECT_EQ(bare.height(), 22);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&bare);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Description), "Off");
    click(scene.window(), bare);
    EXPECT_TRUE(bare.property("checked").toBool());
    // The interface was fetched before the click, so it must read the state at the time of the
    // call and not keep a copy.
    EXPECT_EQ(access->text(QAccessible::Description), "On");
    EXPECT_TRUE(access->state().checked);

    // The whole row of a labelled switch takes the click, its text too.
    QQuickItem& labelled = scene.item("labelled");
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, labelled.mapToScene(QPointF(10, 11)).toPoint());
    EXPECT_TRUE(labelled.property("checked").toBool());
}

}  // namespace
}  // namespace larkspur::ui
