// The cards' accessories over the seeded model: the schedule's two ticks and their note,
// the file sources' ticks, and the drive switch.
#include "ViewScene.h"

#include "Orrery/views/tests/support/WindowStates.h"
#include "testing/model/ModelProbe.h"
#include "LarkspurKit/Copy.h"
#include "OrreryCore/texts/WordsDates.h"
#include "OrreryCore/texts/WordsFooter.h"
#include "OrreryCore/texts/WordsKey.h"
#include "testing/RecordingCalls.h"
#include "testing/ui/Screenshot.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace orrery::views::test {
namespace {

using larkspur::ui::test::probe;
using larkspur::ui::test::sameColour;

// Each piece of QML here becomes the inside of ViewScene's root item, so `root.model` is the model
// handed over in the scene's setup. The objectName is what `scene.item` finds it by.
const QByteArray scheduleTicks = R"(
    ScheduleTicks { objectName: "ticks"; x: 16; y: 8; width: 380; model: root.model }
)";

// A hidden note comes back as an empty string, so one comparison covers both its words and its
// absence. The item must exist even while hidden, since `scene.item` fails the test otherwise.
QString note(ViewScene& scene) {
    QQuickItem& text = scene.item("ticksNote");
    return text.isVisible() ? text.property("text").toString() : QString();
}

// Both ticks share one condition, so each state is checked on the pair. The two waiting states
// differ only in the note's words: one asks for access, the other for the drive.
TEST(ScheduleTicks, StayDisabledUntilSetUpWhileTheNoteSaysWhatIsMissing) {
    struct Case {
        const char* state;
        bool usable;
        std::string note;
    };
    const std::vector<Case> cases{
        {"no-access", false, Words::key::nextTicksWait()},
        {"no-drive", false, Words::key::nextTicksWaitDrive()},
        {"ready", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The state is declared before the scene and so outlives it: the scene holds only a
        // pointer to the model, and its items are destroyed first. The tests below keep this
        // order.
        WindowState state(c.state);
        ViewScene scene(scheduleTicks, {.model = &state.model(), .height = 110});
        EXPECT_EQ(scene.item("timedTick").isEnabled(), c.usable);
        EXPECT_EQ(scene.item("connectTick").isEnabled(), c.usable);
        EXPECT_EQ(note(scene).toStdString(), c.note);
        // A click on a disabled tick changes nothing.
        click(scene.window(), scene.item("connectTick"));
        // One expectation serves both outcomes because the schedule starts with onConnect off: in
        // "ready" the click turns it on (true), in the other two it stays false, the same values
        // as `usable`.
        EXPECT_EQ(state.model().scheduling()->schedule().onConnect, c.usable);
    }
}

TEST(ScheduleTicks, TickingOnConnectOpensAtLoginOnlyWhenNotAlreadyAndUntickingLeavesIt) {
    using Status = larkspur::LoginItem::Status;
    // The login item is tried in both starting states, because ticking should register it only
    // when it is off.
    for (const Status status : {Status::off, Status::on}) {
        SCOPED_TRACE(int(status));
        WindowState state("ready");
        orrery::test::RecordingCalls calls;
        calls.loginStatus = status;
        // The recorder takes the place of the desktop calls, so that what the tick asks of the
        // login item can be read from `loginSets`.
        state.model().services().desktop = calls.calls();
        ViewScene scene(scheduleTicks, {.model = &state.model(), .height = 110});
        QQuickItem& tick = scene.item("connectTick");
        EXPECT_EQ(tick.property("text").toString().toStdString(), Words::key::nextTickConnect("Photos Drive"));
        EXPECT_EQ(accessibleDescription(tick).toStdString(), larkspur::Copy::Ticks::state(larkspur::TickState::off));

        click(scene.window(), tick);
        EXPECT_TRUE(state.model().scheduling()->schedule().onConnect);
        EXPECT_TRUE(tick.property("checked").toBool());
        // Starting from off, the one call is a set to true, giving {true}. Starting from on there
        // is nothing to change, so the list stays empty.
        EXPECT_EQ(calls.loginSets, status == Status::off ? std::vector<bool>{true} : std::vector<bool>{});
        // The note comes with the tick: it is shown while onConnect is on, and is hidden again
        // after the second click.
        EXPECT_EQ(note(scene).toStdString(), Words::key::settingsWhileOpen());
        EXPECT_EQ(accessibleDescription(tick).toStdString(), larkspur::Copy::Ticks::state(larkspur::TickState::on));

        click(scene.window(), tick);
        EXPECT_FALSE(state.model().scheduling()->schedule().onConnect);
        EXPECT_FALSE(tick.property("checked").toBool());
        // The list must be just as it was after the first click. Had unticking switched the login
        // item off, it would read {true, false} when starting from off, or {false} when starting
        // from on.
        EXPECT_EQ(calls.loginSets, status == Status::off ? std::vector<bool>{true} : std::vector<bool>{})
            << "unticking never unregisters";
        EXPECT_EQ(note(scene), QString());
    }
}

TEST(ScheduleTicks, TheTimedTickSwitchesTheNightlySchedule) {
    WindowState state("ready");
    orrery::test::RecordingCalls calls;
    state.model().services().desktop = calls.calls();
    ViewScene scene(scheduleTicks, {.model = &state.model(), .height = 110});
    QQuickItem& tick = scene.item("timedTick");
    // The expected text is built from the model's own schedule and calendar and the current date
    // locale, so the test holds whatever way the machine writes times.
    EXPECT_EQ(tick.property("text").toString().toStdString(),
              Words::nextTick(state.model().scheduling()->schedule(), state.model().services().calendar, Words::dateLocale()));
    click(scene.window(), tick);
    EXPECT_TRUE(state.model().scheduling()->schedule().nightly);
    EXPECT_TRUE(tick.property("checked").toBool());
    // The model's own change, too, shows at once.
    state.model().scheduling()->setNightly(false);
    EXPECT_FALSE(tick.property("checked").toBool());
}

TEST(ScheduleTicks, AFolderOnTheComputersOwnDiskOffersNoOnConnectTick) {
    WindowState state("ready");
    ViewScene scene(scheduleTicks, {.model = &state.model(), .height = 110});
    EXPECT_TRUE(scene.shows("connectTick"));
    // The same scene is kept through the changes, so the tick has to go and come back by itself.
    // `shows` is false for a missing item as well as a hidden one, so either way of leaving it out
    // passes.
    ModelProbe(state.model()).setSameDisk(true);
    EXPECT_FALSE(scene.shows("connectTick"));
    EXPECT_TRUE(scene.shows("timedTick"));
    ModelProbe(state.model()).setSameDisk(false);
    EXPECT_TRUE(scene.shows("connectTick"));
}

TEST(ScheduleTicks, Pictures) {
    for (const bool dark : {true, false}) {
        {
            // The inner block ends the waiting scene and its state before the ready ones are made,
            // so the two windows are never open together.
            WindowState state("no-drive");
            ViewScene scene(scheduleTicks, {.model = &state.model(), .dark = dark, .height = 110});
            scene.save(scene.grab(), "ticks", "schedule-ticks-waiting");
        }
        WindowState state("ready");
        orrery::test::RecordingCalls calls;
        state.model().services().desktop = calls.calls();
        // Set before the scene is made, so the timed tick is drawn on from the start, while the
        // other is turned on by a click.
        state.model().scheduling()->setNightly(true);
        ViewScene scene(scheduleTicks, {.model = &state.model(), .dark = dark, .height = 110});
        click(scene.window(), scene.item("connectTick"));
        // An assertion rather than an expectation, so that no picture named "on" is saved when the
        // click did not take.
        ASSERT_TRUE(state.model().scheduling()->schedule().onConnect);
        scene.settle();
        scene.save(scene.grab(), "ticks", "schedule-ticks-on");
    }
}

// The width is the caller's to choose because it decides the layout: the tests use 400 for the row
// and 150 for the column.
QByteArray fileTicks(int width) {
    return "FileTicks { objectName: \"files\"; x: 16; y: 8; width: " + QByteArray::number(width) +
           "; model: root.model }\n";
}

// Both kinds of tick stand in one scene over one model, so the difference between them comes from
// the ticks and not from the state.
TEST(FileTicks, DuringABackupTheFileTicksAreDisabledAndTheScheduleTicksAreNot) {
    WindowState state("copying");
    ViewScene scene(fileTicks(400) + "ScheduleTicks { x: 16; y: 60; width: 380; model: root.model }",
                    {.model = &state.model(), .height = 160});
    // The names come from the backup's own list, so a source added there is checked here too. At
    // width 400 the ticks are in the row, hence the "rowTick:" prefix. A missing tick also fails,
    // as `scene.item` reports it.
    for (const char* name : hub::FilesRun::sourceNames)
        EXPECT_FALSE(scene.item(QStringLiteral("rowTick:") + QString::fromUtf8(name)).isEnabled()) << name;
    EXPECT_TRUE(scene.item("timedTick").isEnabled());
    EXPECT_TRUE(scene.item("connectTick").isEnabled());
}

// The model goes before the window's items at the end: the ticks then read no model, and
// say nothing (the program fails on a printed warning).
TEST(FileTicks, AModelThatIsGoneLeavesTheTicksOffAndSilent) {
    WindowState state("ready");
    ViewScene scene(fileTicks(400), {.model = &state.model(), .height = 120});
    QQuickItem& files = scene.item("files");
    // Checked first, so that the false at the end is known to come from the model going.
    EXPECT_TRUE(files.property("usable").toBool());
    // The null keeps the BackupModel* type, so the property takes it as a model that is gone and
    // not as a value of another type.
    files.setProperty("model", QVariant::fromValue<BackupModel*>(nullptr));
    QCoreApplication::processEvents();
    EXPECT_FALSE(files.property("usable").toBool());
}

TEST(FileTicks, SideBySideWhenTheyFitElseStackedAndEachSwitchesItsSource) {
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark);
        // One state serves both scenes: Desktop, ticked in the row, must show as ticked in the
        // column, which is a new scene reading the same model.
        WindowState state("ready");
        {
            // The ticks start at x 16, so 400 wide they end at 416, inside the window's 440.
            ViewScene scene(fileTicks(400), {.model = &state.model(), .dark = dark, .width = 440, .height = 60});
            EXPECT_TRUE(scene.shows("fileTicksRow"));
            EXPECT_FALSE(scene.shows("fileTicksColumn"));
            QQuickItem& desktop = scene.item("rowTick:Desktop");
            EXPECT_EQ(desktop.property("text").toString().toStdString(), Words::key::filesDesktop());
            EXPECT_TRUE(desktop.isEnabled());
            click(scene.window(), desktop);
            EXPECT_TRUE(state.model().files()->fileSources().contains("Desktop"));
            EXPECT_TRUE(desktop.property("checked").toBool());
            scene.settle();
            scene.save(scene.grab(), "ticks", "file-ticks-row");
        }
        ViewScene scene(fileTicks(150), {.model = &state.model(), .dark = dark, .width = 200, .height = 110});
        EXPECT_FALSE(scene.shows("fileTicksRow"));
        EXPECT_TRUE(scene.shows("fileTicksColumn"));
        QQuickItem& desktop = scene.item("stackTick:Desktop");
        QQuickItem& documents = scene.item("stackTick:Documents");
        // Positions are compared in the scene's coordinates, so the result does not depend on
        // which parent each tick has.
        EXPECT_GT(documents.mapToScene({0, 0}).y(), desktop.mapToScene({0, 0}).y());
        EXPECT_TRUE(desktop.property("checked").toBool()) << "the model's sources show";
        // Saved before the click, so that the picture shows Desktop ticked.
        scene.save(scene.grab(), "ticks", "file-ticks-column");
        click(scene.window(), desktop);
        EXPECT_FALSE(state.model().files()->fileSources().contains("Desktop"));
    }
}

TEST(FileTicks, ASourceWhoseFolderIsNotOnThisComputerHasNoTickUnlessTicked) {
    WindowState state("ready");
    // The folder is made to be away before the model looks again; in the other order the model
    // would still offer it.
    state.surroundings().away = {"iCloud Drive"};
    state.model().lookAgain([] {});  // the sources offered are those the model looked at
    {
        ViewScene scene(fileTicks(400), {.model = &state.model(), .width = 440, .height = 60});
        EXPECT_FALSE(scene.shows("rowTick:iCloud Drive"));
        EXPECT_TRUE(scene.shows("rowTick:Desktop"));
        EXPECT_TRUE(scene.shows("rowTick:Documents"));
    }
    // Ticked before (stored from another computer), it stays to be unticked.
    ModelProbe(state.model()).setFileSources({"iCloud Drive"});
    ViewScene scene(fileTicks(400), {.model = &state.model(), .width = 440, .height = 60});
    EXPECT_TRUE(scene.shows("rowTick:iCloud Drive"));
    click(scene.window(), scene.item("rowTick:iCloud Drive"));
    // It was the only source stored, so unticking it leaves the set empty.
    EXPECT_TRUE(state.model().files()->fileSources().empty());
    // The row is given time to change before the tick is looked for again.
    scene.settle();
    EXPECT_FALSE(scene.shows("rowTick:iCloud Drive"));
}

// The properties in front of the switch land on the scene's root, where C++ can read them: `picks`
// counts the switch's signals, and the two colours are the kit's own for the current appearance.
QByteArray driveSwitch(bool here, bool enabled) {
    return QByteArray("property int picks: 0\n"
                      "readonly property color accentTop: Kit.accentTop\n"
                      "readonly property color tertiary: Kit.ink.tertiary\n"
                      "DriveSwitch { objectName: \"switch\"; x: 16; y: 8; shown: \"Photos Drive\"; other: \"Travel "
                      "Drive\"; otherHere: ") +
           (here ? "true" : "false") + "; enabled: " + (enabled ? "true" : "false") + "; onPick: ++root.picks }";
}

TEST(DriveSwitch, TheOtherDrivesDotSaysWhetherItIsHereAndTheButtonSwitchesWhenEnabled) {
    for (const bool dark : {true, false}) {
        for (const bool here : {true, false}) {
            SCOPED_TRACE(std::string(here ? "here" : "away") + (dark ? " dark" : " light"));
            ViewScene scene(driveSwitch(here, true), {.dark = dark, .width = 300, .height = 40});
            QQuickItem& dot = scene.item("otherDot");
            EXPECT_EQ(accessibleName(dot).toStdString(), here ? Words::key::cardConnected() : Words::key::cardNotConnected());
            const QImage image = scene.grab();
            // The dot's middle: the accent's top, or the tertiary ink over what lies beside it.
            const QPointF middle = dot.mapToScene(QPointF(dot.width() / 2, dot.height() / 2));
            // Six pixels right of the middle is taken as the background beside the dot. The
            // tertiary ink is laid over it to get the colour expected when the drive is away.
            const QColor beside = probe(image, middle + QPointF(6, 0));
            const QColor expected = here ? scene.root().property("accentTop").value<QColor>()
                                         : larkspur::ui::test::composed(scene.root().property("tertiary").value<QColor>(), beside);
            // The picture was taken before the click below, so the dot is judged in its first
            // state. The tolerance of 10 allows for small differences in drawing.
            EXPECT_TRUE(sameColour(probe(image, middle), expected, 10));
            QQuickItem& other = scene.item("otherDrive");
            EXPECT_EQ(accessibleName(other).toStdString(), Words::key::driveShow("Travel Drive"));
            EXPECT_TRUE(scene.item("currentDrive").isVisible());
            scene.save(image, "ticks", here ? "drive-switch-here" : "drive-switch-away");
            click(scene.window(), other);
            EXPECT_EQ(scene.root().property("picks").toInt(), 1);
        }
    }
    // The click goes through the window like the ones above, so the count of 0 shows that the
    // disabled switch itself did not respond.
    ViewScene scene(driveSwitch(false, false), {.width = 300, .height = 40});
    click(scene.window(), scene.item("otherDrive"));
    EXPECT_EQ(scene.root().property("picks").toInt(), 0) << "disabled, it does not switch";
}

}  // namespace
}  // namespace orrery::views::test
