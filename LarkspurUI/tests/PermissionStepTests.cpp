/*
 * Tests the card that guides a user through turning on a system permission. Each test fills a QML
 * template with a permission and optional handlers, loads it in a window and looks up the card's
 * parts by object name to check their text, colour, visibility and layout. Handlers bump counters
 * on the scene's root, which is how clicks and key presses are observed. Tests that flip `granted`
 * run on a step clock, so they can look at the card halfway through its animation as well as at
 * its end.
 */
#include "testing/ui/Screenshot.h"
#include "testing/ui/StepClock.h"

#include "QuickScene.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

namespace larkspur::ui {
namespace {

using larkspur::test::QuickScene;
using larkspur::test::accessible;
using larkspur::test::click;

// The scene's height as laid out: drawing the window runs the pending layouts.
double laidOutHeight(QuickScene& scene, QQuickItem& item) {
    test::grab(scene.window());
    return item.height();
}

// Finds a named part below `root` and throws when there is none, so a renamed part fails the test
// with its name. Names such as "name" repeat in each crumb, so nested calls narrow the search
// first. To check that a part is absent, use findItem, which returns null.
QQuickItem& part(QQuickItem& root, const char* name) {
    QQuickItem* found = test::findItem(root, QString::fromLatin1(name));
    if (found == nullptr) throw std::runtime_error(std::string("no item ") + name);
    return *found;
}

QString textOf(QQuickItem& row) { return part(row, "text").property("text").toString(); }

// One card for the product "Lens" in a shown 520-pt window; `fields` completes it.
QByteArray stepScene(const QString& fields, const QString& why = "Lens reads the window you point at.") {
    // `fields` goes in as raw QML, while `why` lands inside a quoted string and so must not
    // contain a bare double quote. Both are filled in by one arg call, so a percent sign in either
    // text is not substituted again.
    return QStringLiteral(R"(
        import QtQuick
        import Larkspur.UI
        Item {
            width: 520; height: 700
            readonly property color accent: Kit.accentTop
            readonly property color ink: Kit.accentInk
            readonly property color secondary: Kit.ink.secondary
            property int opened: 0
            property int reopened: 0
            PermissionStep {
                objectName: "step"
                width: 480
                product: PermissionSteps.product("Lens", "Larkspur")
                title: "Let Lens see your screen"
                why: "%2"
                symbol: "lock.fill"
                open: () => opened++
                %1
            }
        })")
        .arg(fields, why)
        .toUtf8();
}

// The minus is U+2212 and not a hyphen; the card's text has to use the same character. Only this
// variant ends with Open Settings, the other with the + button.
const QString pressAgain =
    "Switched on, but Lens doesn't see it? Click Lens in the list, click \u2212 under it, then press Open Settings again.";
const QString addAgain =
    "Switched on, but Lens doesn't see it? Click Lens in the list, click \u2212 under it, then click + and choose Lens again.";

TEST(PermissionStep, ScreenRecordingPressesAgainAndEveryOtherPermissionAddsTheProductAgain) {
    struct Case {
        const char* permission;
        QString step1;
        QString stuck;
    };
    const Case cases[] = {
        {"PermissionSteps.screenRecording", "Go to Settings > Privacy & Security > Screen & System Audio Recording.", pressAgain},
        {"PermissionSteps.accessibility", "Go to Settings > Privacy & Security > Device Control and Data Access.", addAgain},
        {"PermissionSteps.fullDiskAccess", "Go to Settings > Privacy & Security > Full Disk Access.", addAgain},
        {"PermissionSteps.microphone", "Go to Settings > Privacy & Security > Microphone.", addAgain},
        // Screen recording's identifier under another pane is another permission.
        {R"(PermissionSteps.permission("screenRecording", ["Settings", "Recording"]))", "Go to Settings > Recording.", addAgain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.permission);
        // The permission is a QML expression pasted into the template, so a case can name a
        // ready-made one or build its own.
        QuickScene scene(stepScene(QStringLiteral("permission: %1").arg(QString::fromLatin1(c.permission))));
        QQuickItem& step = scene.item("step");
        // The pane's names are joined with " > ", so Settings and Recording give "Go to Settings >
        // Recording."
        EXPECT_EQ(textOf(part(step, "step1")), c.step1);
        EXPECT_EQ(textOf(part(step, "step2")), "Turn on Lens in the list.");
        EXPECT_EQ(textOf(part(step, "notListed")),
                  "Not in the list? Click + under it and choose Lens from Applications.");
        EXPECT_EQ(textOf(part(step, "stuck")), c.stuck);
        // `granted` is left at its default here, so this also shows that a card starts out
        // waiting.
        EXPECT_TRUE(part(step, "stuckSlot").isVisible());
    }
}

TEST(PermissionStep, TheCrumbsShowThePaneWithTheLastInTheAccentAndReadAsOneText) {
    QuickScene scene(stepScene("permission: PermissionSteps.accessibility"));
    QQuickItem& crumbs = part(scene.item("step"), "crumbs");
    EXPECT_EQ(accessible(crumbs).text(QAccessible::Name), "Settings, Privacy & Security, Device Control and Data Access");
    // The first crumb does have a chevron item, only hidden; part() would throw if it were
    // missing.
    EXPECT_FALSE(part(crumbs, "chevron:0").isVisible());
    EXPECT_TRUE(part(crumbs, "chevron:1").isVisible());
    EXPECT_TRUE(part(crumbs, "chevron:2").isVisible());
    const QColor ink = scene.root().property("ink").value<QColor>();
    const QColor secondary = scene.root().property("secondary").value<QColor>();
    // Comparing rgba() values compares 8-bit channels, so differences in how two QColors store the
    // same colour don't matter.
    EXPECT_EQ(part(part(crumbs, "crumb:0"), "name").property("color").value<QColor>().rgba(), secondary.rgba());
    EXPECT_EQ(part(part(crumbs, "crumb:2"), "name").property("color").value<QColor>().rgba(), ink.rgba());
    EXPECT_EQ(part(part(crumbs, "crumb:2"), "name").property("text").toString(), "Device Control and Data Access");

    // A pane of one name: one crumb, no chevron, drawn as the last.
    QuickScene single(stepScene(R"(permission: PermissionSteps.permission("widgets", ["Widgets"]))"));
    QQuickItem& one = part(single.item("step"), "crumbs");
    EXPECT_EQ(test::findItem(one, "crumb:1"), nullptr);
    EXPECT_FALSE(part(one, "chevron:0").isVisible());
    QQuickItem& crumb = part(one, "crumb:0");
    EXPECT_EQ(part(crumb, "name").property("color").value<QColor>().rgba(), ink.rgba());
    const QColor accent = single.root().property("accent").value<QColor>();
    const QColor fill = crumb.property("fill").value<QColor>();
    // rgb() leaves out the alpha, which is checked separately below with a tolerance a little over
    // one 8-bit step (1/255, about 0.004).
    EXPECT_EQ(fill.rgb(), accent.rgb());
    EXPECT_NEAR(fill.alphaF(), 0.14, 0.005);
    EXPECT_EQ(accessible(one).text(QAccessible::Name), "Widgets");
}

// A card in an active window together with the clock that moves its animations. Key presses go to
// the active window, so the constructor waits for activation before a test can call pressReturn.
class ActiveStep {
public:
    explicit ActiveStep(const QString& fields) : scene(stepScene(fields)) {
        scene.window().requestActivate();
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and can't
        // be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scene.window()));
    }
    QQuickItem& step() { return scene.item("step"); }
    // Reads a counter on the scene's root. An unknown name gives 0, the same as a handler that
    // never ran, so spell it as in stepScene.
    int count(const char* name) { return scene.root().property(name).toInt(); }
    // Flips the switch and then runs a full second, so callers see the settled card. To look at it
    // midway, set the property directly and advance the clock in smaller steps.
    void setGranted(bool granted) {
        step().setProperty("granted", granted);
        clock.advance(0);
        clock.advance(0);
        clock.advance(1000);
    }
    void pressReturn() { QTest::keyClick(&scene.window(), Qt::Key_Return); }

    QuickScene scene;
    test::StepClock clock;
};

TEST(PermissionStep, WithoutReopenOrReturnOpensNeitherQuitAndReopenShowsNorDoesReturnOpen) {
    ActiveStep card("permission: PermissionSteps.camera");
    for (const bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "granted" : "waiting");
        card.setGranted(granted);
        EXPECT_FALSE(part(card.step(), "quitSlot").isVisible());
        card.pressReturn();
        EXPECT_EQ(card.count("opened"), 0);
    }
    // The same counter now rises, which shows that the zeros above came from Return doing nothing
    // and not from a dead `open` handler.
    click(card.scene.window(), part(card.step(), "open"));
    EXPECT_EQ(card.count("opened"), 1);
}

TEST(PermissionStep, QuitAndReopenAndReturnWorkOnlyWhileWaiting) {
    ActiveStep card("permission: PermissionSteps.camera; reopen: () => parent.reopened++; returnOpens: true");
    // The reference is used again after the switch is flipped, so the slot has to be hidden and
    // not destroyed.
    QQuickItem& quit = part(card.step(), "quitSlot");
    ASSERT_TRUE(quit.isVisible());
    EXPECT_GT(quit.width(), 0);
    click(card.scene.window(), part(quit, "quit"));
    EXPECT_EQ(card.count("reopened"), 1);
    card.pressReturn();
    // Exactly 1 also shows that the click on Quit did not run `open`.
    EXPECT_EQ(card.count("opened"), 1);
    EXPECT_TRUE(part(card.step(), "openProminent").isVisible());

    card.setGranted(true);
    EXPECT_FALSE(quit.isVisible());
    EXPECT_FALSE(part(card.step(), "openProminent").isVisible());
    card.pressReturn();
    // Still 1: `returnOpens` is set, but Return has no effect once the permission is granted.
    EXPECT_EQ(card.count("opened"), 1);
    // The plain button runs the same action.
    click(card.scene.window(), part(card.step(), "openPlain"));
    EXPECT_EQ(card.count("opened"), 2);
}

// Turning the permission on moves the state line, the stuck hint, Quit and Reopen and the
// open button's fill along one curve, and turning it off again brings them back.
TEST(PermissionStep, FlippingGrantedMovesEveryChangingPartWithOneAnimation) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduced" : "full");
        // The override is written out in both rounds, so the desktop's own setting can't decide
        // which animation runs.
        ActiveStep card(QStringLiteral("permission: PermissionSteps.screenRecording; reopen: () => {}; "
                                       "Kit.reduceMotionOverride: %1")
                            .arg(reduce ? "true" : "false"));
        QQuickItem& step = card.step();
        QQuickItem& status = part(step, "status");
        // Measured before the flip, as the baseline for both the shrinking and the exact return at
        // the end.
        const double waitingHeight = laidOutHeight(card.scene, step);
        EXPECT_EQ(accessible(status).text(QAccessible::Name), "Waiting for the switch");

        step.setProperty("granted", true);
        // Read before the clock moves: the accessible name changes at once and does not wait for
        // the animation.
        EXPECT_EQ(accessible(status).text(QAccessible::Name), "Turned on");
        card.clock.advance(0);
        card.clock.advance(0);
        // 75 ms is half of the 0.15-s ease; the full animation is caught at 60 ms. The wide bounds
        // below only ask that it is under way.
        card.clock.advance(reduce ? 75 : 60);
        const double progress = step.property("progress").toDouble();
        EXPECT_GT(progress, 0.05);
        EXPECT_LT(progress, 0.95);
        // Parts that belong to waiting fade by 1 - progress and the granted line by progress, so
        // at 0.3 they stand at 0.7 and 0.3. A part with an animation of its own would drift from
        // these values.
        const double waiting = 1 - progress;
        EXPECT_DOUBLE_EQ(part(step, "stuck").opacity(), waiting);
        EXPECT_DOUBLE_EQ(part(step, "quitSlot").opacity(), waiting);
        EXPECT_DOUBLE_EQ(part(step, "openProminentLayer").opacity(), waiting);
        EXPECT_DOUBLE_EQ(part(status, "grantedLine").opacity(), progress);
        // The height already shrinks midway, so the space closes along with the fade and not in a
        // jump at the end.
        EXPECT_LT(laidOutHeight(card.scene, step), waitingHeight);

        // Under reduced motion the 0.15-s ease is over by then.
        card.clock.advance(reduce ? 80 : 1000);
        // In the reduced round 75 + 80 = 155 ms have passed, just over the 150 it takes. Progress
        // has to be exactly 1, because the parts below must be hidden and not just transparent.
        EXPECT_EQ(step.property("progress").toDouble(), 1);
        EXPECT_FALSE(part(step, "stuckSlot").isVisible());
        EXPECT_FALSE(part(step, "quitSlot").isVisible());
        EXPECT_FALSE(part(step, "openProminentLayer").isVisible());
        EXPECT_FALSE(part(status, "waiting").isVisible());
        EXPECT_TRUE(part(status, "grantedLine").isVisible());

        card.setGranted(false);
        EXPECT_TRUE(part(step, "stuckSlot").isVisible());
        EXPECT_TRUE(part(step, "quitSlot").isVisible());
        // Exact equality: a round trip may leave no remainder in the layout.
        EXPECT_EQ(laidOutHeight(card.scene, step), waitingHeight);
    }
}

TEST(PermissionStep, ALongReasonWrapsWithinItsWidthAndPushesTheCardDown) {
    QuickScene scene(stepScene("permission: PermissionSteps.photos", QString("Lens reads the photos you choose. ").repeated(8)));
    QQuickItem& step = scene.item("step");
    QQuickItem& why = part(step, "why");
    // Called for its effect only: the line count and positions below are valid once the pending
    // layouts have run.
    laidOutHeight(scene, step);
    EXPECT_LE(why.width(), 420);
    // The sentence is 34 characters long, so eight of them make 272, which can't fit in one or two
    // lines at this width.
    EXPECT_GE(why.property("lineCount").toInt(), 3);
    EXPECT_FALSE(why.property("truncated").toBool());
    QQuickItem& card = part(step, "steps");
    // Both positions are mapped into the step's coordinates, since the two items may have
    // different parents. With the reason at y 80 and 60 high, the card starts at 80 + 60 + 24 =
    // 164.
    EXPECT_DOUBLE_EQ(card.mapToItem(&step, QPointF()).y(), why.mapToItem(&step, QPointF()).y() + why.height() + 24);
    EXPECT_EQ(accessible(part(step, "title")).role(), QAccessible::Heading);
}

}  // namespace
}  // namespace larkspur::ui
