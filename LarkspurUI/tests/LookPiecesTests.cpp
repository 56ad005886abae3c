/*
 * Exercises the progress bar, menu chip, action bar, busy bar and tick boxes in small QML scenes.
 * Tests set properties or send real clicks and keys, then read back geometry, accessibility texts
 * and counters kept in the scene's root item. Where something animates, a StepClock moves time by
 * hand, so a state is read only after the clock has been advanced. The last test renders gallery
 * pages and compares pixels, for what properties alone cannot show.
 */
#include "LarkspurUI/AppearanceTokens.h"
#include "LarkspurUI/core/Tokens.h"
#include "LarkspurUI/gallery/Gallery.h"
#include "AccentProbe.h"
#include "TestApplication.h"
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include "QuickScene.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include <cmath>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;
using larkspur::test::accessible;
using larkspur::test::centreOf;
using larkspur::test::click;

TEST(GlassProgress, DrawsAndSpeaksTheLimitedValue) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 300; height: 60
            Kit.reduceMotionOverride: true
            GlassProgress { objectName: "bar"; x: 10; y: 20; width: 200; height: 6; title: "Backup" }
            // A track narrower than its height.
            GlassProgress { objectName: "narrow"; x: 10; y: 40; width: 4; height: 6; value: 0.5 }
        })");
    QQuickItem& bar = scene.item("bar");
    QQuickItem& fill = scene.item("fill");
    QQuickItem& accessItem = *test::findItem(bar, "access");
    QAccessibleInterface& access = accessible(accessItem);
    EXPECT_EQ(access.role(), QAccessible::ProgressBar);
    EXPECT_EQ(access.text(QAccessible::Name), "Backup");
    EXPECT_EQ(accessItem.property("maximumValue").toDouble(), 1);

    // The value is limited to 0 through 1 and multiplied by the track's 200, but the fill never
    // gets narrower than its height of 6. So 0.5 gives 100, 1.5 is cut to 1 and gives 200, and -1
    // becomes 0 and gives 6.
    const struct {
        double value;
        double width;   // of the fill
        double spoken;
        const char* words;
    } cases[] = {
        {0, 6, 0, "0%"},  // the dot, as wide as the bar is tall
        {-1, 6, 0, "0%"},
        {std::nan(""), 6, 0, "0%"},  // never "NaN"
        {0.5, 100, 0.5, "50%"},
        {1.5, 200, 1, "100%"},
    };
    // Reduced motion is switched on in the scene, so the fill has its final width right after the
    // property is set and no clock is needed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        bar.setProperty("value", c.value);
        EXPECT_EQ(fill.width(), c.width);
        EXPECT_EQ(fill.height(), 6);
        EXPECT_EQ(accessItem.property("value").toDouble(), c.spoken);
        EXPECT_EQ(access.text(QAccessible::Description), c.words);
    }
    // Half of the 4 wide track would be 2, but the minimum of one bar height wins, even though the
    // fill is then wider than the track.
    EXPECT_EQ(test::findItem(scene.item("narrow"), "fill")->width(), 6);
}

TEST(GlassProgress, SpringsToANewValueButJumpsUnderReducedMotion) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 300; height: 60
            GlassProgress { objectName: "springing"; x: 10; y: 10; width: 200; height: 6; value: 0.2 }
            GlassProgress { objectName: "reduced"; x: 10; y: 30; width: 200; height: 6; value: 0.2
                            Kit.reduceMotionOverride: true }
        })");
    test::StepClock clock;
    QQuickItem& springing = *test::findItem(scene.item("springing"), "fill");
    QQuickItem& reduced = *test::findItem(scene.item("reduced"), "fill");
    // Both fills start at 0.2 of 200, which is 40 wide, and head for 0.8, which is 160.
    scene.item("springing").setProperty("value", 0.8);
    scene.item("reduced").setProperty("value", 0.8);
    // Read before the clock has moved at all, which is what tells a jump from a fast animation.
    EXPECT_EQ(reduced.width(), 160);
    clock.advance(0);
    clock.advance(150);
    // Partway through, the spring has left 40 and not yet reached 160.
    EXPECT_GT(springing.width(), 40);
    EXPECT_LT(springing.width(), 160);
    clock.advance(3000);
    // A spring closes in on its target gradually, so the end is compared with a small tolerance.
    EXPECT_NEAR(springing.width(), 160, 0.01);
}

// Choices are plain identifiers, and label turns them into words, falling back to the identifier
// itself when it has none. The handler assigns a new array to picks instead of pushing into the
// old one, because QML signals a change of a var property on assignment.
const QByteArray chipScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 400; height: 320
        property var picks: []
        MenuChip {
            objectName: "chip"
            x: 20; y: 20
            title: "Schedule"
            selection: "daily"
            sections: [{ title: null, choices: ["hourly"] },
                       { title: "Less often", choices: ["daily", "weekly", "monthly"] }]
            label: choice => ({ hourly: "Every hour", daily: "Every day", weekly: "Every week",
                                monthly: "Every month" })[choice] || choice
            disabled: choice => choice === "monthly"
            onPicked: choice => parent.picks = parent.picks.concat([choice])
        }
    })";

TEST(MenuChip, OpensWithOnlyTheCurrentChoiceCheckedAndPicksAnEnabledOne) {
    QuickScene scene(chipScene);
    test::StepClock clock;
    QQuickItem& chip = scene.item("chip");
    QAccessibleInterface& access = accessible(chip);
    EXPECT_EQ(access.text(QAccessible::Name), "Schedule");
    EXPECT_EQ(access.text(QAccessible::Description), "Every day");

    QObject* menu = chip.property("menu").value<QObject*>();
    ASSERT_NE(menu, nullptr);
    click(scene.window(), chip);
    clock.advance(0);
    clock.advance(500);
    ASSERT_TRUE(menu->property("opened").toBool());

    // An open popup is drawn in the window's overlay and not beneath the item that declares it, so
    // the search starts from the window's content.
    QQuickItem& overlay = *scene.window().contentItem();
    const auto choice = [&](const char* text) -> QQuickItem& {
        QQuickItem* found = test::findItem(overlay, QStringLiteral("choice:") + text);
        // Throwing names the missing text in the test's failure, where returning a null reference
        // would crash.
        if (found == nullptr) throw std::runtime_error(std::string("no menu item ") + text);
        return *found;
    };
    for (const char* text : {"Every hour", "Every day", "Every week", "Every month"})
        EXPECT_EQ(choice(text).property("checked").toBool(), std::string(text) == "Every day") << text;
    // Divider, header and four choices: the untitled section has no header.
    EXPECT_EQ(menu->property("count").toInt(), 6);

    // A disabled choice is listed but a click on it picks nothing.
    click(scene.window(), choice("Every month"));
    clock.advance(500);
    EXPECT_EQ(chip.property("selection").toString(), "daily");

    // The menu is not opened again in between: the click on the disabled choice has left it open.
    click(scene.window(), choice("Every week"));
    clock.advance(500);
    EXPECT_EQ(chip.property("selection").toString(), "weekly");
    // A single entry shows that neither opening the menu nor clicking the disabled choice emitted
    // picked.
    EXPECT_EQ(scene.root().property("picks").toStringList(), QStringList{"weekly"});
    EXPECT_FALSE(menu->property("visible").toBool());
    EXPECT_EQ(access.text(QAccessible::Description), "Every week");

    // Open again: the check has moved with the selection.
    click(scene.window(), chip);
    clock.advance(500);
    // The menu items are looked up afresh by text, so this holds whether or not the menu keeps its
    // items between openings.
    EXPECT_TRUE(choice("Every week").property("checked").toBool());
    EXPECT_FALSE(choice("Every day").property("checked").toBool());
}

TEST(MenuChip, ASelectionOfNoChoiceChecksNothingAndEscapeCloses) {
    QuickScene scene(chipScene);
    test::StepClock clock;
    QQuickItem& chip = scene.item("chip");
    // No section lists "yearly" and label has no words for it, so the chip shows the identifier as
    // it stands.
    chip.setProperty("selection", "yearly");
    EXPECT_EQ(test::findItem(chip, "text")->property("text").toString(), "yearly");
    QObject* menu = chip.property("menu").value<QObject*>();
    // Key events go to the focused item, so the chip needs the focus before Space can open its
    // menu.
    chip.forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Space);
    clock.advance(0);
    clock.advance(500);
    ASSERT_TRUE(menu->property("opened").toBool());
    for (const char* text : {"Every hour", "Every day", "Every week", "Every month"})
        EXPECT_FALSE(test::findItem(*scene.window().contentItem(), QStringLiteral("choice:") + text)->property("checked").toBool());
    QTest::keyClick(&scene.window(), Qt::Key_Escape);
    clock.advance(500);
    EXPECT_FALSE(menu->property("visible").toBool());
    // Closing with Escape must leave even an unlisted selection alone and not replace it by a
    // listed one.
    EXPECT_EQ(chip.property("selection").toString(), "yearly");
}

TEST(MenuChip, ALongTextIsCutAndTheChevronKeepsItsPlace) {
    QuickScene scene(chipScene);
    QQuickItem& chip = scene.item("chip");
    chip.setProperty("selection", "once every second year, on the first Sunday after the equinox");
    chip.setWidth(150);
    QQuickItem& text = *test::findItem(chip, "text");
    QQuickItem& chevron = *test::findItem(chip, "chevron");
    EXPECT_TRUE(text.property("truncated").toBool());
    EXPECT_EQ(text.property("lineCount").toInt(), 1);
    // The text has to end at least 4 before the chevron, so it is cut to the room that is left and
    // not to the chip's full width.
    EXPECT_LE(text.x() + text.width() + 4, chevron.x());
    // The chip is 150 wide, so a chevron whose right edge is 10 from the end lies at 140, however
    // long the text is.
    EXPECT_EQ(chevron.mapToItem(&chip, QPointF(chevron.width(), 0)).x(), 140);  // inside the 10 pt padding
    EXPECT_GE(chip.height(), 26);
}

// The text field is there to compete with the bar for the Return key, and runs counts how often
// the action was started.
const QByteArray barScene = R"(
    import QtQuick
    import Larkspur.UI
    Item {
        width: 520; height: 160
        property int runs: 0
        TextInput { objectName: "field"; x: 10; y: 10; width: 100; height: 20 }
        ActionBar {
            objectName: "bar"
            anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom
            line: "12 photos to copy"
            action: "Back Up Now"
            returnKey: true
            onRun: parent.runs++
        }
    })";

class ActionBarKeysTest : public testing::Test {
protected:
    // The scene member is built before this body runs. Waiting for the window to become active
    // matters because shortcuts work in the active window, and without it a count of 0 could have
    // the wrong cause.
    ActionBarKeysTest() {
        scene.window().requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
    }
    // Gives the increase and not the total, so several cases can share one scene and its counter.
    // The key click is handled before the second read.
    int runsAfter(Qt::KeyboardModifiers modifiers) {
        const int before = scene.root().property("runs").toInt();
        QTest::keyClick(&scene.window(), Qt::Key_Return, modifiers);
        return scene.root().property("runs").toInt() - before;
    }

    QuickScene scene{barScene};
    // Refers to an item inside scene, so it must stay declared after it: members are initialised
    // in the order of declaration.
    QQuickItem& bar = scene.item("bar");
};

TEST_F(ActionBarKeysTest, ReturnAndControlReturnRunOnlyWhatTheStateAllows) {
    EXPECT_GE(bar.height(), 72);
    // The returnKey flag governs plain Return alone, while a disabled or busy bar blocks both key
    // combinations.
    const struct {
        bool busy, enabled, returnKey;
        int returnRuns, controlReturnRuns;
    } cases[] = {
        {false, true, true, 1, 1},
        {false, true, false, 0, 1},  // Control+Return still works
        {false, false, true, 0, 0},
        {true, true, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "busy " << c.busy << " enabled " << c.enabled << " returnKey " << c.returnKey);
        bar.setProperty("actionEnabled", c.enabled);
        bar.setProperty("returnKey", c.returnKey);
        QQmlEngine* engine = qmlEngine(&bar);
        // The busy property holds an object and not a flag: a map with a sentence makes the bar
        // busy, and an empty QVariant makes it idle again.
        bar.setProperty("busy", c.busy ? engine->toScriptValue(QVariantMap{{"sentence", "Copying"}}).toVariant() : QVariant());
        EXPECT_EQ(runsAfter(Qt::NoModifier), c.returnRuns);
        EXPECT_EQ(runsAfter(Qt::ControlModifier), c.controlReturnRuns);
        // The main button is gone while busy, and with it the line and the note.
        for (const char* name : {"main", "line"})
            EXPECT_EQ(test::findItem(bar, name)->isVisible(), !c.busy) << name;
        EXPECT_EQ(test::findItem(bar, "busyBar")->isVisible(), c.busy);
    }
}

TEST_F(ActionBarKeysTest, AFocusedTextFieldKeepsItsReturn) {
    QQuickItem& field = scene.item("field");
    field.forceActiveFocus();
    ASSERT_TRUE(field.hasActiveFocus());
    EXPECT_EQ(runsAfter(Qt::NoModifier), 0);
    // The field takes plain Return but not the combination with Control, which still reaches the
    // bar.
    EXPECT_EQ(runsAfter(Qt::ControlModifier), 1);
    // Moving the focus away gives plain Return back to the bar, so the field's focus was the sole
    // reason for the 0 above.
    bar.forceActiveFocus();
    EXPECT_EQ(runsAfter(Qt::NoModifier), 1);
}

TEST(ActionBar, ANoteWithAnActionIsALinkAndOneWithoutIsText) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 520; height: 100
            property int noteRuns: 0
            ActionBar {
                objectName: "bar"
                width: parent.width
                line: "12 photos to copy"
                action: "Back Up Now"
                note: { "text": "Choose another drive", "hint": "Opens the drive settings", "run": () => noteRuns++ }
            }
        })");
    QQuickItem& bar = scene.item("bar");
    // Both forms of the note can be found whichever one is in use, so the test asks for
    // visibility. It also lets the same link be checked again after the note has changed.
    QQuickItem& link = *test::findItem(bar, "noteLink");
    ASSERT_TRUE(link.isVisible());
    EXPECT_FALSE(test::findItem(bar, "noteText")->isVisible());
    EXPECT_EQ(accessible(link).text(QAccessible::Description), "Opens the drive settings");
    click(scene.window(), link);
    EXPECT_EQ(scene.root().property("noteRuns").toInt(), 1);

    QQmlEngine* engine = qmlEngine(&bar);
    // This note has no run entry, so there is nothing to start and it is shown as plain text.
    bar.setProperty("note", engine->toScriptValue(QVariantMap{{"text", "Connect the drive"}, {"hint", ""}}).toVariant());
    EXPECT_FALSE(link.isVisible());
    EXPECT_TRUE(test::findItem(bar, "noteText")->isVisible());
}

TEST(BusyBar, NamesItsProgressAndShowsOnlyTheButtonsItHas) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 520; height: 100
            property int stops: 0
            BusyBar { objectName: "busy"; width: parent.width; sentence: "Copying"; value: 0 }
        })");
    QQuickItem& busy = scene.item("busy");
    EXPECT_GE(busy.height(), 36);
    QQuickItem& progress = *test::findItem(busy, "progress");
    EXPECT_TRUE(progress.isVisible());
    EXPECT_FALSE(test::findItem(busy, "dashes")->isVisible());
    EXPECT_EQ(test::findItem(progress, "fill")->width(), 6);  // 0 is the dot
    // Without a label of its own, the progress is announced by the sentence. A label set later
    // takes over, as checked below.
    EXPECT_EQ(accessible(*test::findItem(progress, "access")).text(QAccessible::Name), "Copying");
    // Neither stop nor also: the progress takes the whole width.
    EXPECT_FALSE(test::findItem(busy, "stop")->isVisible());
    EXPECT_FALSE(test::findItem(busy, "also")->isVisible());
    EXPECT_EQ(progress.width(), busy.width());

    busy.setProperty("label", "Backup progress");
    EXPECT_EQ(accessible(*test::findItem(progress, "access")).text(QAccessible::Name), "Backup progress");
    QQmlEngine* engine = qmlEngine(&busy);
    // The stop property holds a function, and having one is what shows the button. The parentheses
    // make the script evaluate to the function itself.
    busy.setProperty("stop", engine->evaluate("(function () { stops++ })").toVariant());
    // No value means that the progress is unknown, so the dashes replace the bar. That differs
    // from 0, which is a known value and is drawn as the dot.
    busy.setProperty("value", QVariant());
    EXPECT_FALSE(progress.isVisible());
    EXPECT_TRUE(test::findItem(busy, "dashes")->isVisible());
    QQuickItem& stop = *test::findItem(busy, "stop");
    ASSERT_TRUE(stop.isVisible());
    EXPECT_EQ(stop.property("text").toString(), "Stop");
    // The Stop button now shares the row, so the dashes no longer span its whole width as the
    // progress did.
    EXPECT_LT(test::findItem(busy, "dashes")->width(), busy.width());
}

TEST(TickBox, AsksToToggleWithoutChangingItself) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 100; height: 60
            property int toggles: 0
            TickBox { objectName: "mixed"; x: 10; y: 10; label: "Photos"; tick: LookPieces.Mixed; onClicked: toggles++ }
            TickBox { objectName: "off"; x: 50; y: 10; enabled: false; onClicked: toggles++ }
        })");
    test::StepClock clock;
    QQuickItem& mixed = scene.item("mixed");
    QAccessibleInterface& access = accessible(mixed);
    EXPECT_EQ(access.text(QAccessible::Name), "Photos");
    EXPECT_EQ(access.text(QAccessible::Description), "Some ticked");
    // A mixed box does not count as selected. The same state turns true further down, once the box
    // is ticked.
    EXPECT_FALSE(access.state().selected);

    // Taken before the click and compared pixel for pixel afterwards. The clock runs on in
    // between, so that the comparison is made with the box at rest.
    const QImage before = test::grab(scene.window());
    click(scene.window(), mixed);
    clock.advance(0);
    clock.advance(1000);
    EXPECT_EQ(scene.root().property("toggles").toInt(), 1);
    EXPECT_EQ(test::grab(scene.window()), before);

    // The caller's new state is what changes the drawing.
    mixed.setProperty("tick", 0);  // On
    clock.advance(0);
    clock.advance(1000);
    EXPECT_NE(test::grab(scene.window()), before);
    EXPECT_EQ(access.text(QAccessible::Description), "Ticked");
    EXPECT_TRUE(access.state().selected);

    // Disabled: clicks pass by; without a label there is no name, but the state speaks.
    QQuickItem& off = scene.item("off");
    click(scene.window(), off);
    // Still 1, the count left by the click on the first box.
    EXPECT_EQ(scene.root().property("toggles").toInt(), 1);
    EXPECT_EQ(accessible(off).text(QAccessible::Name), "");
    // No tick is given in the scene, so this is also the state a box starts in.
    EXPECT_EQ(accessible(off).text(QAccessible::Description), "Not ticked");
}

TEST(TickBoxStyle, FlipsFromItsWholeRowAndWithHiddenLabelsAndSpeaksOnOff) {
    QuickScene scene(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 300; height: 80
            TickBoxStyle { objectName: "labelled"; x: 10; y: 10; text: "Desktop folder" }
            TickBoxStyle { objectName: "bare"; x: 10; y: 50; text: "Desktop folder"; labelsHidden: true }
        })");
    QQuickItem& bare = scene.item("bare");
    // With its label hidden, the control shrinks to the 17 by 17 box and reserves no room for the
    // text.
    EXPECT_EQ(bare.width(), 17);
    EXPECT_EQ(bare.height(), 17);
    QAccessibleInterface& access = accessible(bare);
    EXPECT_EQ(access.text(QAccessible::Description), "Off");
    // Unlike TickBox, which leaves its state to the caller, this control changes its own checked
    // value on a click.
    click(scene.window(), bare);
    EXPECT_TRUE(bare.property("checked").toBool());
    EXPECT_EQ(access.text(QAccessible::Description), "On");

    // A click on the text flips it too.
    QQuickItem& labelled = scene.item("labelled");
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier,
                      labelled.mapToScene(QPointF(labelled.width() - 4, labelled.height() / 2)).toPoint());
    EXPECT_TRUE(labelled.property("checked").toBool());
    // Never mixed: a partly checked value still draws on or off.
    labelled.setProperty("checkState", Qt::PartiallyChecked);
    EXPECT_NE(test::findItem(labelled, "mark")->property("tick").toInt(), 2);
}

// The gallery pages of these pieces, with probes of what must show.
TEST(LookPiecesPages, ProgressFillEndsAtItsValueAndADisabledUntickedBorderIsStronger) {
    // Qt needs its application object before the engine and the windows are made.
    larkspur::test::testApplication();
    auto engine = gallery::makeEngine();
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const Appearance look = dark ? Appearance::dark : Appearance::light;
        gallery::GalleryScene scene(*engine, {.piece = "progress-values", .state = dark ? "dark" : "light", .dark = dark});
        const QImage image = test::grab(scene.window());
        QQuickItem& bar = *test::findItem(scene.page(), "progress:0.3");
        // Samples the grabbed image at half the bar's height, turning a distance along the bar
        // into scene coordinates.
        const auto at = [&](double x) { return test::probe(image, bar.mapToScene(QPointF(x, bar.height() / 2))); };
        // Two samples enclose the end of the fill. Just before 0.3 of the width the accent must
        // match closely, within 10, and just after it the colour must differ by more than 40, so a
        // blended edge pixel cannot decide the result.
        EXPECT_TRUE(test::sameColour(at(bar.width() * 0.3 - 2), test::accentHalfway(look), 10));
        EXPECT_FALSE(test::sameColour(at(bar.width() * 0.3 + 6), test::accentHalfway(look), 40));
        // The empty and not-a-number bars show the dot at their leading end.
        for (const char* name : {"progress:0", "progress:NaN"}) {
            QQuickItem& empty = *test::findItem(scene.page(), name);
            EXPECT_TRUE(test::sameColour(test::probe(image, empty.mapToScene(QPointF(3, 3))), test::accentHalfway(look), 10)) << name;
        }
    }

    gallery::GalleryScene ticks(*engine, {.piece = "tick-boxes", .state = "light", .dark = false});
    const QImage image = test::grab(ticks.window());
    // Samples the middle of the top edge, 0.6 down, so that the point falls on the thin border and
    // not on the box's inside.
    const auto border = [&](const char* name) {
        QQuickItem& box = *test::findItem(ticks.page(), name);
        return test::probe(image, box.mapToScene(QPointF(box.width() / 2, 0.6)));
    };
    // On the light page a stronger border is a darker one, so the disabled box's lightness must be
    // lower by more than 20 on QColor's scale of 0 to 255.
    EXPECT_LT(border("box:off:disabled").lightness(), border("box:off").lightness() - 20);
}

}  // namespace
}  // namespace larkspur::ui
